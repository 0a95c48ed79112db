// Commands for the nick and the connection: nick, away, quit, server
// selection, disconnect, raw lines, the user-information request and exit.
#include <fmt/printf.h>

#include "app/framenumbers.h"
#include "app/print.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/connection.h"
#include "script/commandhandlers.h"
#include "script/commandhooks.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kNickSlot = 100;

std::string quitline() {
  return textValues.quit.empty() ? std::string("QUIT :Leaving\n") : fmt::sprintf("QUIT :%s\n", textValues.quit);
}

bool alldigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!isDigit(c)) return false;
  return true;
}

// server [-ssl] host[:port] [password] or [-ssl] host [port [password]]; a
// port written "+6697" asks for TLS as -ssl does, and 0, nothing or no port
// at all gives the default.
void selecthost(const CommandCall& call, std::size_t first, bool tls) {
  const std::string& word = call.word(first);
  std::size_t next = first + 1;
  const std::size_t colon = wordhostend(word);
  PortChoice port;
  if (colon != std::string::npos)
    port = portchoice(std::string_view(word).substr(colon + 1));
  else
    port = portchoice(call.word(next++));
  Port = port.port;
  ServerTls = port.tls || tls;
  szHostName = szDesc = std::string(barehost(std::string_view(word).substr(0, colon)));
  szPassword = call.word(next);
}

// server N: entry N of the server list, counted from 1; null, with the
// refusal printed, when there is none.
const LineNode* numberedentry(const std::string& word) {
  const long long n = toNumber(word);
  if (n <= 0) {
    fail(statwin, "* /server: Invalid server format", kFeedback);
    return nullptr;
  }
  long long i = 1;
  for (const LineNode& entry : szhost)
    if (i++ == n) return &entry;
  fail(statwin, "* /server: Invalid server number", kFeedback);
  return nullptr;
}

void clearcurrent() {
  szDesc.clear();
  szHostName.clear();
  szPassword.clear();
  szGroup.clear();
  Port = kDefaultPort;
  ServerTls = false;
  szconnect.freelines();
}

}  // namespace

int donickcommand(CommandCall& call) {
  const std::string& nick = call.word(1);
  if (nick.empty()) return fail(here(call), "* /nick: No nickname specified", kFeedback);
  if (connected()) {
    send(call, fmt::sprintf("NICK :%s\n", nick));
    // A nick typed after the server refused ours at logon is the one we try.
    if (LoggingNick && NickError) {
      szNickName[1] = cutTo(nick, kNickSlot - 1);
      wnick = 1;
    }
    return 1;
  }
  szNickName[0] = cutTo(nick, kNickSlot - 1);
  if (!call.word(2).empty()) szNickName[1] = cutTo(call.word(2), kNickSlot - 1);
  if (call.show) {
    PrintSP(statwin, kInfo);
    Print(statwin, fmt::sprintf("*** Your nickname is now %s", szNickName[0]), kInfo);
    if (!call.word(2).empty())
      Print(statwin, fmt::sprintf("*** Your alternate nickname is now %s", szNickName[1]), kInfo);
    PrintSP(statwin, kInfo);
  }
  return 1;
}

int doawaycommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string message = call.from(1);
  send(call, message.empty() ? std::string("AWAY\n") : fmt::sprintf("AWAY :%s\n", message));
  return 1;
}

int doquitcommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string message = call.from(1);
  send(call, message.empty() ? quitline() : fmt::sprintf("QUIT :%s\n", message));
  SentQuit = true;
  return 1;
}

int doservercommand(CommandCall& call) {
  const bool tls = equalsIgnoreCase(call.word(1), "-ssl");
  const std::string& first = call.word(tls ? 2 : 1);
  // A refused choice leaves the current server and the connect list as they
  // were: a typing slip must not cost the server the next save would keep.
  if (tls || namesahost(first)) {
    clearcurrent();
    selecthost(call, tls ? 2 : 1, tls);
  } else if (alldigits(first)) {
    const LineNode* entry = numberedentry(first);
    if (!entry) return 0;
    const std::string text = entry->text;
    clearcurrent();
    extractserv(text);
  } else if (!first.empty()) {
    LineList previous = szconnect;
    if (!buildconnectlist(first)) {
      szconnect = std::move(previous);
      return fail(statwin, "* /server: No such server group", kFeedback);
    }
    Port = kDefaultPort;  // the port a fresh choice avoids
    getnextserver();
  }
  if (szHostName.empty()) return fail(statwin, "* /server: No server specified", kFeedback);
  connectafresh();
  return 1;
}

int dodisconnectcommand(CommandCall&) {
  if (Connected) {
    DoDisconnect();
    return 1;
  }
  ws().stopTimer(timer::FreshConnect);
  ws().stopTimer(timer::ConnectRetry);
  connectretries = connecttimeout = 0;
  if (!Connecting) return notconnected();
  printStatus("*** Disconnected", kFeedback);
  werr("");
  return 1;
}

int dorawcommand(CommandCall& call) {
  const bool raw = equalsIgnoreCase(call.word(0), "raw");
  const std::string name = toLower(call.word(0));
  // raw on, raw off and raw alone are the switch of the raw definitions.
  if (raw && call.words.size() <= 2) {
    const std::string& word = call.word(1);
    const bool on = equalsIgnoreCase(word, "on");
    const bool off = equalsIgnoreCase(word, "off");
    if (on || off || word.empty()) {
      if (on || off) opt.lfr = on ? 1 : 0;
      if (call.show || word.empty())
        fail(here(call), opt.lfr ? "*** Raw is ON" : "*** Raw is OFF", kFeedback);
      return 1;
    }
  }
  const bool quiet = equalsIgnoreCase(call.word(1), "-q");
  const std::string line = call.from(quiet ? 2 : 1);
  if (line.empty())
    return fail(here(call), fmt::sprintf("* /%s: insufficient parameters", name), kFeedback);
  if (!connected()) return notconnected();
  send(call, line + "\n");
  if (call.show && !quiet) echo(here(call), fmt::sprintf("-> SERVER: %s", line), owncolour());
  return 1;
}

int douwhocommand(CommandCall& call) {
  if (InUwho()) return 0;
  clearuwho();
  const std::string& nick = call.word(1);
  if (nick.empty()) {
    ws().postMessage(wm::AddressResults, 0, 0);
    return 0;
  }
  if (!connected()) return notconnected();
  setuwhonick(nick);
  send(call, fmt::sprintf("WHOIS %s\n", nick));
  fail(statwin, fmt::sprintf("* Retrieving %s user info...", nick), kInfo);
  return 0;
}

int doexitcommand(CommandCall&) {
  ws().postCommand(cmd::Exit);
  return 0;
}

}  // namespace quib
