// The questions DCC asks.
#include "dcc/dialogs.h"

#include "config/settings.h"
#include "dcc/nickhistory.h"
#include "util/text.h"

namespace quib {

Answer askdccquestion(const std::string& title, const std::string& text, int seconds) {
  return ws().askChoice(title, text, {"Yes", "No"}, seconds) == 0 ? Answer::Yes : Answer::No;
}

std::string askdccnick(const std::string& prompt) {
  const std::string proposed = sznicks.empty() ? std::string() : sznicks.front().text;
  const auto nick = ws().askText("Quib DCC Chat", prompt, proposed);
  if (!nick || nick->empty()) return {};
  std::string chosen = cutTo(*nick, 99);
  remembernick(chosen);
  return chosen;
}

}  // namespace quib
