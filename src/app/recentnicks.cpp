#include "app/recentnicks.h"

namespace quib {

LineList nickln;

void addtabnick(std::string_view nick) {
  if (nick.empty()) return;
  int mark = 0;
  if (auto old = nickln.find(nick); old != nickln.end()) {
    mark = old->value;
    nickln.rline(old);
  }
  while (nickln.size() >= kRecentNicks) nickln.rtopline();
  nickln.aline(nick, false, mark);
}

}  // namespace quib
