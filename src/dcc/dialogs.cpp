// The questions DCC asks.
#include "dcc/dialogs.h"

#include <algorithm>

#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/nickhistory.h"
#include "dcc/transfer.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kMostSendList = 689;
constexpr std::size_t kMostNick = 99;
constexpr int kLeastPacket = 512, kMostPacket = 4096;

}  // namespace

Answer askdccquestion(const std::string& title, const std::string& text, int seconds) {
  return ws().askChoice(title, text, {"Yes", "No"}, seconds) == 0 ? Answer::Yes : Answer::No;
}

std::string askdccnick(const std::string& prompt) {
  std::vector<std::string> history;
  for (const LineNode& n : sznicks) history.push_back(n.text);
  bool cleared = false;
  const auto nick = ws().askFromHistory("Quib DCC Chat", prompt, history, kMostNick, cleared);
  if (cleared) clearnicks();
  if (!nick || nick->empty()) return {};
  std::string chosen = cutTo(*nick, kMostNick);
  remembernick(chosen);
  return chosen;
}

std::optional<SendChoice> askdccsend(const std::string& nick) {
  DccSendFields fields;
  for (const LineNode& n : sznicks) fields.nicks.push_back(n.text);
  fields.nick = !nick.empty() ? nick : fields.nicks.empty() ? std::string() : fields.nicks.front();
  fields.folder = sendpath.empty() ? szPATH : sendpath;
  fields.packetSize = opt.psize;
  fields.minimize = opt.minsend != 0;
  fields.fastSend = opt.fsend != 0;
  fields.fillSpaces = opt.fillspaces != 0;
  if (!ws().askDccSend(fields) || fields.nick.empty() || fields.files.empty()) return std::nullopt;
  SendChoice choice{cutTo(fields.nick, kMostNick), {}, fields.folder};
  for (const std::string& file : fields.files) choice.files += file + '\t';
  if (choice.files.size() > kMostSendList) {
    ws().messageBox("Quib DCC Send Warning", "Too many files selected!");
    return std::nullopt;
  }
  opt.minsend = fields.minimize;
  opt.fsend = fields.fastSend;
  opt.fillspaces = fields.fillSpaces;
  opt.psize = std::clamp(fields.packetSize, kLeastPacket, kMostPacket);
  remembernick(choice.nick);
  if (!choice.folder.empty() && choice.folder.back() != '/') choice.folder += '/';
  sendpath = choice.folder;
  return choice;
}

std::optional<std::string> askgetfile(const GetTransfer& g, int seconds) {
  DccGetFields fields{g.nick,   g.fileName,  g.peerAddress,     g.fileSize,
                      g.directory + g.fileName, getfolder(), opt.minget != 0};
  if (!ws().askDccGet(fields, seconds) || fields.saveAs.empty()) return std::nullopt;
  opt.minget = fields.minimize;
  mindcc = fields.minimize;
  return fields.saveAs;
}

}  // namespace quib
