// The questions DCC asks.
#include "dcc/dialogs.h"

#include "config/settings.h"
#include "dcc/nickhistory.h"
#include "dcc/transfer.h"

#include <fmt/printf.h>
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

std::optional<SendChoice> askdccsend(const std::string& nick) {
  SendChoice choice{nick, {}, {}};
  if (choice.nick.empty()) choice.nick = askdccnick("Send file to:");
  if (choice.nick.empty()) return std::nullopt;
  remembernick(choice.nick);
  const auto file = ws().openFileDialog("Quib DCC Send", sendpath, {{"All files (*)", "*"}});
  if (!file || file->empty()) return std::nullopt;
  choice.files = *file;
  return choice;
}

std::optional<std::string> askgetfile(const GetTransfer& g, int seconds) {
  const std::string size =
      g.fileSize ? fmt::sprintf("%llu bytes", static_cast<unsigned long long>(g.fileSize)) : "[unknown]";
  const std::string proposed = g.directory + g.fileName;
  const int choice = ws().askChoice(
      "Quib DCC Get",
      fmt::sprintf("%s wants to send you:\nFile: %s\nSize: %s\nFrom: %s\nSave As: %s", g.nick,
                   g.fileName, size, g.peerAddress, proposed),
      {"Get", "Save As...", "Cancel"}, seconds);
  if (choice == 0) return proposed;
  if (choice != 1) return std::nullopt;
  const auto chosen = ws().saveFileDialog("Quib Save file to...", g.directory, g.fileName);
  if (!chosen || chosen->empty()) return std::nullopt;
  return *chosen;
}

int askfileexists(const std::string& name, std::optional<std::uint64_t> size, int seconds) {
  const std::string shown =
      size ? fmt::sprintf("%llu bytes", static_cast<unsigned long long>(*size)) : "Unable to access";
  const int choice = ws().askChoice(
      "DCC Get: Warning!",
      fmt::sprintf("The file you are about to DCC Get already exists.\n%s\n%s", name, shown),
      {"Overwrite", "Resume", "Rename"}, seconds);
  return choice == 0 || choice == 1 ? choice : -1;
}

}  // namespace quib
