#include "irc/modes.h"

#include <fmt/printf.h>

#include <span>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/hooks.h"
#include "irc/isupport.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "util/text.h"

namespace quib {

LineList modenick;
std::string keyword;
std::string sendmode;

namespace {

constexpr int kOpped = 0;
constexpr int kDeopped = 1;
constexpr int kBanned = 2;

const std::string& me() {
  return szNickName[wnick];
}

// One MODE query at a time per channel: while one is unanswered, the reply
// to it is followed by exactly one more.
void querymodes(WindowRecord* rec, const std::string& query) {
  if (rec->modeQuery == 1 || rec->modeQuery == 2) {
    rec->modeQuery = 2;
    return;
  }
  Sendline(query, 0);
  rec->modeQuery = 1;
}

void changeop(WindowRecord* rec, const std::string& nick, bool adding, const std::string& setter) {
  const int old = user(nick, rec, kNickStatus);
  if (!old) return;
  changeNickMode(nick, rec, 'o', adding);
  if (adding) {
    if (opt.lfe) modenick.aline(nick, false, kOpped);
    return;
  }
  if (opt.lfe && old == kStatusOp) modenick.aline(nick, false, kDeopped);
  if (opt.protect && !equalsIgnoreCase(setter, me()) && user(me(), rec, kNickStatus) == kStatusOp &&
      listhooks::doprotectnick(nick, rec->name))
    Sendline(fmt::sprintf("MODE %s -o %s\n", rec->name, setter), 0);
}

// A ban by someone else on a protected nick whose address we know is lifted,
// and its setter loses op as for a deop. Without the address list the
// banned addresses are unknown, so nothing is done.
void protectfromban(WindowRecord* rec, const std::string& mask, const std::string& setter) {
  if (!opt.protect || equalsIgnoreCase(setter, me()) || user(me(), rec, kNickStatus) != kStatusOp)
    return;
  if (!listhooks::bansprotected(mask, rec)) return;
  Sendline(fmt::sprintf("MODE %s -o %s\n", rec->name, setter), 0);
  Sendline(fmt::sprintf("MODE %s -b %s\n", rec->name, mask), 0);
}

// Walks the mode string of a channel MODE line by the kinds of modes the
// server named. Prefix modes change the nick list, new bans are kept for the
// mode events; answers whether the channel's own modes (what a MODE query
// shows) changed.
bool walkChannelModes(const ServerLine& line, WindowRecord* rec, const std::string& setter) {
  const std::span<const std::string> parameters =
      line.tk.has(4) ? std::span(line.tk.items).subspan(4) : std::span<const std::string>();
  bool changed = false;
  using Kind = ModeChange::Kind;
  for (const ModeChange& change : splitChannelModes(serverSupport(), line.text(), parameters)) {
    const bool adding = change.sign == '+';
    switch (change.kind) {
      case Kind::Prefix:
        if (change.sign == 0) break;
        if (change.letter == 'o')
          changeop(rec, change.parameter, adding, setter);
        else
          changeNickMode(change.parameter, rec, change.letter, adding);
        break;
      case Kind::List:
        if (change.letter == 'b' && adding && opt.lfe)
          modenick.aline(change.parameter, false, kBanned);
        if (change.letter == 'b' && adding && change.hasParameter)
          protectfromban(rec, change.parameter, setter);
        break;
      case Kind::Param:
        changed = true;
        if (change.letter == 'k' && adding && change.hasParameter) keyword = change.parameter;
        break;
      case Kind::SetParam:
      case Kind::Flag:
        changed = true;
        break;
    }
  }
  return changed;
}

// Our own user modes, kept as "[+" letters "]". Answers whether "o" was added.
bool applyUserModes(const std::string& modes) {
  std::string letters;
  for (const char c : szUmode)
    if (c != '[' && c != '+' && c != ']') letters += c;
  bool opered = false;
  bool adding = true;
  for (const char c : modes) {
    if (c == '+' || c == '-') {
      adding = c == '+';
    } else if (adding) {
      if (letters.find(c) == std::string::npos) letters += c;
      opered = opered || c == 'o';
    } else {
      std::erase(letters, c);
    }
  }
  szUmode = "[+" + letters + "]";
  showstatusinfo(1);
  return opered;
}

}  // namespace

void mode(ServerLine& line) {
  modenick.freelines();
  keyword.clear();
  sendmode.clear();
  listhooks::checknotify(1, line.sender());
  if (!line.tk.has(2)) return;
  const std::string setter = line.sender();
  const std::string target = line.target();
  WindowRecord* status = statusRecord();
  WindowRecord* rec = nullptr;
  bool changed = false;
  if (chanprefix(target)) {
    rec = channelWindow(target);
    if (!rec) return;
    line.currwin = rec;
    changed = walkChannelModes(line, rec, setter);
    if (changed) {
      if (opt.lfe)
        sendmode = fmt::sprintf("MODE %s\n", target);
      else
        querymodes(rec, fmt::sprintf("MODE %s\n", target));
    }
  } else if (line.tk.has(3) && equalsIgnoreCase(target, me())) {
    if (applyUserModes(line.text())) Pp(statwin, "*** Greetings IRCop ***", kAction);
  }

  if (opt.smic) {
    line.currwin = rec ? rec : status;
    compose(line.msg, "*** ", setter, " sets mode:");
  } else {
    line.currwin = status;
    equalsIgnoreCase(setter, target) ? compose(line.msg, "*** ", setter, " sets mode:")
                                     : compose(line.msg, "*** ", setter, " sets ", target, " mode:");
  }
  stamp(line.msg, line);
  line.uc = kInfo;
  line.mw = 0;
  line.BBlank = line.ABlank = true;
  printinfo(line, 3);

  if (opt.mil && line.userhost) addnick(setter, *line.userhost, false);
  if (rec && opt.lfe && (!modenick.empty() || changed)) {
    remotehooks::performevent(line, "ON MODE", EventKind::Event);
    sendpendingmode(target);
  }
}

void fakemode(std::string_view channel, std::string_view nick) {
  ServerLine line;
  line.tk.items = {szCHN, "MODE", std::string(channel), "+o", std::string(nick)};
  line.currwin = statusRecord();
  mode(line);
}

void sendpendingmode(std::string_view channel) {
  if (sendmode.empty()) return;
  if (WindowRecord* rec = channelWindow(channel)) querymodes(rec, sendmode);
  sendmode.clear();
}

}  // namespace quib
