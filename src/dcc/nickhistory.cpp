// The DCC nick history.
#include "dcc/nickhistory.h"

#include <iterator>

#include "config/listfile.h"
#include "config/settings.h"

namespace quib {

namespace {

constexpr std::size_t kMostNicks = 21;  // n0 to n20

void savenicks() { savesection(sznicks, "DCCNicks", "n", kMostNicks - 1); }

}  // namespace

void remembernick(std::string_view nick) {
  if (nick.empty()) return;
  sznicks.atopline(nick, true);
  while (sznicks.size() > kMostNicks) sznicks.rline(std::prev(sznicks.end()));
  savenicks();
}

void clearnicks() {
  sznicks.freelines();
  savenicks();
}

}  // namespace quib
