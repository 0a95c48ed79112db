// The command table: every built-in name in matching order, and the
// dispatch of a command to a built-in or the server.
#include <fmt/printf.h>

#include <algorithm>

#include "app/print.h"
#include "script/aliases.h"
#include "script/commandhandlers.h"
#include "script/jumps.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kMaxJoinedWords = 360;

// Grouped by first letter; within a group the names are tried in this
// order. A null handler is a name whose subsystem comes later: it stays a
// command of its own, so it never reaches the server as a raw line.
constexpr CommandEntry kCommands[] = {
    {"action", domecommand},
    {"alias", doaliascommand},
    {"ame", doamecommand},
    {"amsg", doamecommand},
    {"auser", nullptr},
    {"auto", nullptr},
    {"away", doawaycommand},
    {"beep", nullptr},
    {"ban", dobancommand},
    {"channel", dochannelcommand},
    {"clear", nullptr},
    {"clearall", nullptr},
    {"close", nullptr},
    {"closemsg", nullptr},
    {"commands", nullptr},
    {"creq", nullptr},
    {"ctcp", doctcpcommand},
    {"dcc", nullptr},
    {"dde", nullptr},
    {"ddeserver", nullptr},
    {"debug", nullptr},
    {"dec", nullptr},
    {"describe", dodescribecommand},
    {"disable", nullptr},
    {"disconnect", dodisconnectcommand},
    {"dlevel", nullptr},
    {"dns", nullptr},
    {"echo", nullptr},
    {"enable", nullptr},
    {"events", nullptr},
    {"exit", doexitcommand},
    {"finger", nullptr},
    {"flood", nullptr},
    {"flush", nullptr},
    {"flushini", nullptr},
    {"font", nullptr},
    {"fsend", nullptr},
    {"fserve", nullptr},
    {"globops", dowallopscommand},
    {"goto", dogotocommand},
    {"groups", nullptr},
    {"guser", nullptr},
    {"halt", dohaltcommand},
    {"help", nullptr},
    {"ignore", nullptr},
    {"inc", nullptr},
    {"join", dojoincommand},
    {"leave", dopartcommand},
    {"list", dolistcommand},
    {"load", nullptr},
    {"log", nullptr},
    {"me", domecommand},
    {"msg", domsgcommand},
    {"nick", donickcommand},
    {"notice", donoticecommand},
    {"notify", nullptr},
    {"omsg", doomsgcommand},
    {"onotice", doomsgcommand},
    {"part", dopartcommand},
    {"partall", dopartallcommand},
    {"pdcc", nullptr},
    {"play", nullptr},
    {"pop", dopopcommand},
    {"protect", nullptr},
    {"query", domsgcommand},
    {"quote", dorawcommand},
    {"quit", doquitcommand},
    {"raw", dorawcommand},
    {"remini", nullptr},
    {"remote", nullptr},
    {"remove", nullptr},
    {"return", doreturncommand},
    {"rlevel", nullptr},
    {"run", nullptr},
    {"ruser", nullptr},
    {"save", nullptr},
    {"say", dosaycommand},
    {"server", doservercommand},
    {"set", nullptr},
    {"sound", nullptr},
    {"speak", nullptr},
    {"sreq", nullptr},
    {"timer", nullptr},
    {"timestamp", nullptr},
    {"titlebar", nullptr},
    {"ulist", nullptr},
    {"unset", nullptr},
    {"unsetall", nullptr},
    {"url", nullptr},
    {"uwho", douwhocommand},
    {"wallops", dowallopscommand},
    {"wavplay", nullptr},
    {"write", nullptr},
    {"writeini", nullptr},
};

// Every name that begins with "timer" ("timer1", "timers") is the timer
// command.
constexpr std::string_view kTimer = "timer";

bool matches(const CommandEntry& entry, std::string_view name) {
  if (entry.name == kTimer) return startsWithIgnoreCase(name, kTimer);
  return equalsIgnoreCase(entry.name, name);
}

int notavailable(const CommandCall& call) {
  return fail(here(call), fmt::sprintf("* /%s: not available yet", toLower(call.word(0))), kError);
}

}  // namespace

const std::string& CommandCall::word(std::size_t i) const {
  static const std::string none;
  return i < words.size() ? words[i] : none;
}

std::string CommandCall::from(std::size_t first) const {
  std::string joined;
  const std::size_t end = std::min(words.size(), first + kMaxJoinedWords);
  for (std::size_t i = first; i < end; ++i) {
    if (i > first) joined += ' ';
    joined += words[i];
  }
  return joined;
}

const CommandEntry* findcommand(std::string_view name) {
  if (name.empty()) return nullptr;
  const char letter = lowerAscii(name[0]);
  for (const CommandEntry& entry : kCommands)
    if (entry.name[0] == letter && matches(entry, name)) return &entry;
  return nullptr;
}

int runcommand(CommandCall& call) {
  if (call.word(0).empty()) return 1;
  const CommandEntry* entry = findcommand(call.word(0));
  if (!entry) return donormalcommand(call);
  return entry->handler ? entry->handler(call) : notavailable(call);
}

}  // namespace quib
