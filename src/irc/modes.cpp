#include "irc/modes.h"

#include <fmt/printf.h>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/hooks.h"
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
  if (adding) {
    user(nick, rec, kNickSet, kStatusOp);
    if (opt.lfe) modenick.aline(nick, false, kOpped);
    return;
  }
  user(nick, rec, kNickSet, kStatusNormal);
  if (opt.lfe && old == kStatusOp) modenick.aline(nick, false, kDeopped);
  if (opt.protect && !equalsIgnoreCase(setter, me()) && user(me(), rec, kNickStatus) == kStatusOp &&
      doprotectnick(nick, rec->name))
    Sendline(fmt::sprintf("MODE %s -o %s\n", rec->name, setter), 0);
}

void changevoice(WindowRecord* rec, const std::string& nick, bool adding) {
  if (!user(nick, rec, kNickStatus)) return;
  user(nick, rec, kNickSet, adding ? kStatusVoice : kStatusNormalUnlessOp);
}

// Walks the mode string of a channel MODE line. o, v and b each take the next
// parameter (the walk ends when there is none), k and l take one when they
// can; letters before any sign change nothing. Answers whether modes other
// than o, v and b changed.
bool walkChannelModes(WindowRecord* rec, const std::string& setter) {
  const std::string modes = tk[3];
  std::size_t next = 4;
  int sign = 0;
  bool changed = false;
  for (const char letter : modes) {
    switch (letter) {
      case '+':
        sign = 1;
        break;
      case '-':
        sign = -1;
        break;
      case 'o':
      case 'v':
      case 'b': {
        if (!tk.has(next)) return changed;
        const std::string parameter = tk[next++];
        if (sign == 0) break;
        if (letter == 'o') changeop(rec, parameter, sign > 0, setter);
        if (letter == 'v') changevoice(rec, parameter, sign > 0);
        if (letter == 'b' && sign > 0 && opt.lfe) modenick.aline(parameter, false, kBanned);
        break;
      }
      case 'k':
        changed = true;
        if (sign > 0 && tk.has(next)) keyword = tk[next++];
        if (sign < 0 && tk.has(next)) ++next;
        break;
      case 'l':
        changed = true;
        if (sign > 0 && tk.has(next)) ++next;
        break;
      default:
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

void mode() {
  modenick.freelines();
  keyword.clear();
  sendmode.clear();
  checknotify(1, tk[0]);
  if (!tk.has(2)) return;
  const std::string setter = tk[0];
  const std::string target = tk[2];
  WindowRecord* status = statusRecord();
  WindowRecord* rec = nullptr;
  bool changed = false;
  if (chanprefix(target)) {
    rec = channelWindow(target);
    if (!rec) return;
    currwin = rec;
    changed = walkChannelModes(rec, setter);
    if (changed) {
      if (opt.lfe)
        sendmode = fmt::sprintf("MODE %s\n", target);
      else
        querymodes(rec, fmt::sprintf("MODE %s\n", target));
    }
  } else if (tk.has(3) && equalsIgnoreCase(target, me())) {
    if (applyUserModes(tk[3])) Pp(statwin, "*** Greetings IRCop ***", kAction);
  }

  if (opt.smic) {
    currwin = rec ? rec : status;
    msg = fmt::sprintf("*** %s sets mode:", setter);
  } else {
    currwin = status;
    msg = equalsIgnoreCase(setter, target) ? fmt::sprintf("*** %s sets mode:", setter)
                                           : fmt::sprintf("*** %s sets %s mode:", setter, target);
  }
  if (opt.tse) timestamp(msg);
  uc = kInfo;
  mw = 0;
  BBlank = ABlank = 1;
  printinfo(3);

  if (opt.mil && userhost) addnick(setter, *userhost, false);
  if (rec && opt.lfe && (!modenick.empty() || changed)) {
    performevent("ON MODE", 1);
    sendpendingmode(target);
  }
}

void fakemode(std::string_view channel, std::string_view nick) {
  tk.items = {szCHN, "MODE", std::string(channel), "+o", std::string(nick)};
  tk.trailing = 0;
  userhost.reset();
  mode();
}

void sendpendingmode(std::string_view channel) {
  if (sendmode.empty()) return;
  if (WindowRecord* rec = channelWindow(channel)) querymodes(rec, sendmode);
  sendmode.clear();
}

}  // namespace quib
