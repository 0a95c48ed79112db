// The command table: every built-in name in matching order, and the
// dispatch of a command to a built-in or the server.
#include <fmt/printf.h>

#include <algorithm>

#include "app/print.h"
#include "remote/definitions.h"
#include "remote/users.h"
#include "remote/variables.h"
#include "script/aliases.h"
#include "script/clientcommands.h"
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
    {"auser", doausercommand},
    {"auto", doautocommand},
    {"away", doawaycommand},
    {"beep", dobeepcommand},
    {"ban", dobancommand},
    {"channel", dochannelcommand},
    {"clear", doclearcommand},
    {"clearall", doclearcommand},
    {"close", doclosecommand},
    {"closemsg", doclosemsgcommand},
    {"commands", docommandscommand},
    {"creq", docreqcommand},
    {"ctcp", doctcpcommand},
    {"dcc", dodcccommand},
    {"dde", doddecommand},
    {"ddeserver", doddeservercommand},
    {"debug", dodebugcommand},
    {"dec", doinccommand},
    {"describe", dodescribecommand},
    {"disable", doenablecommand},
    {"disconnect", dodisconnectcommand},
    {"dlevel", dodlevelcommand},
    {"dns", dodnscommand},
    {"echo", doechocommand},
    {"enable", doenablecommand},
    {"events", doeventscommand},
    {"exit", doexitcommand},
    {"finger", dofingercommand},
    {"flood", dofloodcommand},
    {"flush", doflushcommand},
    {"flushini", doflushinicommand},
    {"font", dofontcommand},
    {"fsend", dofsendcommand},
    {"fserve", dofservecommand},
    {"globops", dowallopscommand},
    {"goto", dogotocommand},
    {"groups", dogroupscommand},
    {"guser", dogusercommand},
    {"halt", dohaltcommand},
    {"help", dohelpcommand},
    {"ignore", doignorecommand},
    {"inc", doinccommand},
    {"join", dojoincommand},
    {"leave", dopartcommand},
    {"list", dolistcommand},
    {"load", doloadcommand},
    {"log", dologcommand},
    {"me", domecommand},
    {"msg", domsgcommand},
    {"nick", donickcommand},
    {"notice", donoticecommand},
    {"notify", donotifycommand},
    {"omsg", doomsgcommand},
    {"onotice", doomsgcommand},
    {"part", dopartcommand},
    {"partall", dopartallcommand},
    {"pdcc", dopdcccommand},
    {"play", doplaycommand},
    {"pop", dopopcommand},
    {"protect", doprotectcommand},
    {"query", domsgcommand},
    {"quote", dorawcommand},
    {"quit", doquitcommand},
    {"raw", dorawcommand},
    {"remini", dowriteinicommand},
    {"remote", doremotecommand},
    {"remove", doremovecommand},
    {"return", doreturncommand},
    {"rlevel", dorlevelcommand},
    {"run", doruncommand},
    {"ruser", dorusercommand},
    {"save", dosavecommand},
    {"say", dosaycommand},
    {"server", doservercommand},
    {"set", dosetcommand},
    {"sound", dosoundcommand},
    {"speak", dospeakcommand},
    {"sreq", docreqcommand},
    {"timer", dotimercommand},
    {"timestamp", dotimestampcommand},
    {"titlebar", dotitlebarcommand},
    {"trustcert", dotrustcertcommand},
    {"ulist", doulistcommand},
    {"unset", dounsetcommand},
    {"unsetall", dounsetallcommand},
    {"url", dourlcommand},
    {"uwho", douwhocommand},
    {"wallops", dowallopscommand},
    {"wavplay", dowavplaycommand},
    {"write", dowritecommand},
    {"writeini", dowriteinicommand},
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

std::vector<std::string_view> commandNames() {
  std::vector<std::string_view> names;
  for (const CommandEntry& entry : kCommands) names.emplace_back(entry.name);
  return names;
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
