// The DCC commands: offers of chats and files, the file server, and the
// DCC options (answers to requests, packet size, pumping, fast send).
#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/fileserver.h"
#include "dcc/transfer.h"
#include "net/connection.h"
#include "script/clientcommands.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr int kLeastPacket = 512, kMostPacket = 4096;

// A remote definition asked for more than we give: the asker is told.
int refusebusy(const CommandCall& call, std::string_view nick, const char* message,
               const char* notice) {
  if (call.show) Pp(statwin, fmt::sprintf(message, nick), kFeedback);
  send(call, fmt::sprintf("NOTICE %s :%s\n", nick, notice));
  return 0;
}

int dccsend(const CommandCall& call) {
  if (!sipok("DCC Send")) return 0;
  const std::string& nick = call.word(2);
  if (call.remote) {
    if (nick.empty() || call.word(3).empty()) return 0;
    if (remoteSendsRunning() >= opt.msgs)
      return refusebusy(call, nick, "*** File request by %s rejected due to busy state",
                        "System is currently busy, try again later.");
  }
  if (nick.empty() || call.word(3).empty()) {
    DoDCCSend(nick, {}, call.remote);
    return 1;
  }
  for (std::size_t at = 3; at < call.words.size();) {
    const auto file = quotedname(call.words, at, &at);
    if (!file) return fail(here(call), "* /dcc send: invalid filename specified", kFeedback);
    DoDCCSend(nick, *file, call.remote);
  }
  return 1;
}

// A folder as written, or without one trailing "/".
bool isfolder(std::string folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  if (folder.size() <= 1 || folder.back() != '/') return false;
  folder.pop_back();
  return std::filesystem::is_directory(folder, error);
}

// The answer to DCC requests: ask 0, auto 1, ignore 2.
void setanswer(const std::string& word, int& answer) {
  static constexpr const char* kAnswers[] = {"ask", "auto", "ignore"};
  for (int i = 0; i < 3; ++i)
    if (equalsIgnoreCase(word, kAnswers[i])) answer = i;
}

}  // namespace

int dodcccommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string& sub = call.word(1);
  if (sub.empty()) return fail(here(call), "* /dcc: insufficient parameters", kFeedback);
  if (equalsIgnoreCase(sub, "packetsize")) {
    if (!call.word(2).empty())
      opt.psize = static_cast<int>(
          std::clamp<long long>(toNumber(call.word(2)), kLeastPacket, kMostPacket));
    if (call.show) Pp(statwin, fmt::sprintf("* DCC Packet Size is %d", opt.psize), kError);
    return 1;
  }
  if (equalsIgnoreCase(sub, "send")) return dccsend(call);
  if (equalsIgnoreCase(sub, "chat")) {
    if (!sipok("DCC Chat")) return 0;
    DoDCCChat(call.word(2), 0, call.remote);
    return 1;
  }
  return fail(here(call), "* /dcc: invalid command", kFeedback);
}

int docreqcommand(CommandCall& call) {
  const bool chat = equalsIgnoreCase(call.word(0), "creq");
  int& answer = chat ? opt.das : opt.sad;
  setanswer(call.word(1), answer);
  if (!call.show) return 1;
  static constexpr const char* kChat[] = {"popup a dialog", "are auto-accepted", "are ignored"};
  static constexpr const char* kSend[] = {"pop up a dialog", "are auto-accepted", "are ignored"};
  const int shown = std::clamp(answer, 0, 2);
  Pp(here(call),
     fmt::sprintf("*** DCC %s requests %s", chat ? "Chat" : "Send",
                  chat ? kChat[shown] : kSend[shown]),
     kFeedback);
  return 1;
}

int dopdcccommand(CommandCall& call) {
  if (!call.word(1).empty())
    opt.pdcc = static_cast<int>(std::clamp<long long>(toNumber(call.word(1)), 0, INT32_MAX));
  if (call.show)
    Pp(here(call),
       opt.pdcc ? fmt::sprintf("* Pump DCC up to %ld bytes", static_cast<long>(opt.pdcc))
                : std::string("* Pump DCC is OFF"),
       kFeedback);
  return 1;
}

int dofsendcommand(CommandCall& call) {
  const std::string& word = call.word(1);
  if (equalsIgnoreCase(word, "on")) opt.fsend = 1;
  if (equalsIgnoreCase(word, "off")) opt.fsend = 0;
  if (call.show) Pp(statwin, opt.fsend ? "*** Fast Send is ON" : "*** Fast Send is OFF", kFeedback);
  return 1;
}

int dofservecommand(CommandCall& call) {
  if (!connected()) return notconnected();
  if (fileServerWarningOpen() || !sipok("Fileserver")) return 0;
  const std::string& nick = call.word(1);
  if (nick.empty()) return fail(statwin, "* /fserve: No nickname specified", kFeedback);
  if (call.remote) {
    static constexpr const char* kBusy = "Fileserver is currently busy, try again later.";
    if (fileServerWith(nick))
      return refusebusy(call, nick, "*** FileServer request by %s rejected due to existing session",
                        kBusy);
    if (fileServerSessions() >= opt.mfs)
      return refusebusy(call, nick, "*** FileServer request by %s rejected due to busy state",
                        kBusy);
  }
  const long long gets = std::max<long long>(toNumber(call.word(2)), 0);
  if (!gets) return fail(statwin, "* /fserve: Max. DCC Gets not specified", kFeedback);
  const std::string& folder = call.word(3);
  if (folder.empty()) return fail(statwin, "* /fserve: directory not specified", kFeedback);
  if (!isfolder(folder)) return fail(statwin, "* /fserve: invalid directory", kFeedback);
  const std::string& welcome = call.word(4);
  std::error_code error;
  if (!welcome.empty() && !std::filesystem::is_regular_file(welcome, error))
    return fail(statwin, "* /fserve: invalid welcome file", kFeedback);
  startFileServer(nick, static_cast<int>(std::min<long long>(gets, INT32_MAX)), folder, welcome,
                  call.remote);
  return 1;
}

}  // namespace quib
