#include "irc/numerics.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <ctime>

#include "app/print.h"
#include "app/toolbar.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/capabilities.h"
#include "irc/hooks.h"
#include "irc/isupport.h"
#include "irc/membership.h"
#include "irc/messages.h"
#include "irc/numericreply.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "util/clock.h"
#include "util/text.h"

namespace quib {

bool InWhois = false;
bool InWho = false;
bool InStats = false;
bool InInfo = false;
bool Linking = false;
bool LWTopic = false;
int InListing = 0;
bool away = false;
LineList szlinks;

bool rawCarriesOn(ServerLine& line, int numeric) {
  return !opt.lfr || remoteEvent(line, fmt::format("{}", numeric), EventKind::Raw);
}

void showReply(ServerLine& line, int numeric, int first) {
  if (rawCarriesOn(line, numeric)) printinfo(line, first);
}

namespace {

constexpr std::size_t kNickSlot = 100;

// 001: the server accepted us, under the nick it names.
void welcome(ServerLine& line, int trailing) {
  LoggingNick = false;
  NickError = false;
  if (!line.tk[2].empty()) szNickName[wnick] = cutTo(line.tk[2], kNickSlot - 1);
  if (!line.tk[0].empty()) szCHN = line.tk[0];
  showstatusinfo(1);
  line.BBlank = true;
  showReply(line, 1, trailing);
}

// 221: our user modes, kept for the status caption.
void userModes(ServerLine& line) {
  if (line.tk.has(3) && equalsIgnoreCase(line.tk[2], szNickName[wnick])) {
    szUmode = fmt::sprintf("[%s]", line.tk[3]);
    showstatusinfo(1);
  }
  line.BBlank = line.ABlank = true;
  showReply(line, 221, 2);
}

// 303: an answer to a notify poll belongs to the notify list; any other is
// shown after the notify list has looked at it.
void ison(ServerLine& line, int trailing) {
  if (listhooks::notifyPollReply(line)) return;
  listhooks::checkison(line);
  line.BBlank = line.ABlank = true;
  showReply(line, 303, trailing);
}

// 321 to 323: the channels list window is fed from these.
void listStart(ServerLine& line) {
  listhooks::ResetListWindow();
  rawCarriesOn(line, 321);
}

void listEntry(ServerLine& line) {
  if (InListing != 2) listhooks::ResetListWindow();
  listhooks::addlistentry(line);
  rawCarriesOn(line, 322);
}

void listEnd(ServerLine& line, int trailing) {
  if (InListing != 2) listhooks::ResetListWindow();
  listhooks::endlisting();
  InListing = 0;
  SetList(true);
  ws().beep();
  line.ABlank = true;
  printinfo(line, trailing);
  // The display is not the raw definitions' to hold back here.
  rawCarriesOn(line, 323);
}

bool isTrace(int n) {
  return (n >= 200 && n <= 206) || n == 208 || n == 261;
}

bool isStats(int n) {
  return (n >= 211 && n <= 216) || n == 218 || (n >= 241 && n <= 244) || n == 249;
}

}  // namespace

void resetReplyGrouping() {
  InWhois = InWho = InStats = InInfo = false;
  Linking = LWTopic = false;
  InListing = 0;
  szlinks.freelines();
  myuserhost.clear();
}

namespace {

// 005: the tokens between our nick and the closing text.
void supportReply(ServerLine& line, int trailing) {
  std::vector<std::string_view> tokens;
  const std::size_t end = trailing > 0 ? static_cast<std::size_t>(trailing) : line.tk.size();
  for (std::size_t i = 3; i < end && line.tk.has(i); ++i) tokens.emplace_back(line.tk[i]);
  readServerSupport(tokens);
  // Every prefix of a nick, and its address, in names replies; servers take
  // one extension per PROTOCTL.
  ServerSupport& support = serverSupport();
  if (support.namesx && !support.namesxAsked) {
    support.namesxAsked = true;
    Sendline("PROTOCTL NAMESX\n", 0);
  }
  if (support.uhnames && !support.uhnamesAsked) {
    support.uhnamesAsked = true;
    Sendline("PROTOCTL UHNAMES\n", 0);
  }
}

// 730 to 732: MONITOR's nicks online, offline and watched, as a list of
// nicks (online ones may come as nick!user@host); 734: the nicks that did
// not fit, after the list's limit.
void monitorReply(ServerLine& line, int numeric, int trailing) {
  if (!rawCarriesOn(line, numeric)) return;
  std::string what = numeric == 730   ? "*** Online: "
                     : numeric == 731 ? "*** Offline: "
                     : numeric == 732 ? "*** Monitoring: "
                                      : "*** Monitor list is full (" + line.tk[3] + "): ";
  std::string nicks;
  std::string_view list =
      line.tk[numeric == 734 ? 4 : trailing > 0 ? static_cast<std::size_t>(trailing) : 3];
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view entry = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const std::string_view nick = entry.substr(0, entry.find('!'));
    if (nick.empty()) continue;
    if (!nicks.empty()) nicks += ", ";
    nicks += nick;
  }
  if (nicks.empty()) return;
  line.msg = what + nicks;
  printinfo(line, -1);
}

}  // namespace

void number(ServerLine& line, int numeric) {
  if (numeric >= 900 && numeric <= 908) return saslReply(line, numeric);
  if (whoisReply(line, numeric) || channelReply(line, numeric) || logonReply(line, numeric)) return;
  const int trailing = line.tk.trailing;
  int first = 3;
  if (isTrace(numeric)) {
    line.mw = 0;
  } else if (isStats(numeric)) {
    if (!InStats) line.BBlank = true;
    InStats = true;
    line.mw = 0;
  } else {
    switch (numeric) {
      case 1:
        welcomed();
        welcome(line, trailing);
        return;
      case 4:
        if (line.tk.has(4)) serversion = line.tk[4];
        break;
      case 5:
        supportReply(line, trailing);
        break;
      case 730:
      case 731:
      case 732:
      case 734:
        monitorReply(line, numeric, trailing);
        return;
      case 396:
        // The server shows us under another host from now on.
        if (line.tk.has(3))
          myuserhost = myuserhost.substr(0, myuserhost.find('@')) + "@" + line.tk[3];
        break;
      case 219:
        InStats = false;
        line.ABlank = true;
        first = 4;
        break;
      case 221:
        userModes(line);
        return;
      case 250:
        line.BBlank = line.ABlank = true;
        first = trailing;
        break;
      case 251:
      case 256:
      case 265:
        line.BBlank = true;
        first = trailing;
        break;
      case 255:
      case 259:
      case 266:
        line.ABlank = true;
        first = trailing;
        break;
      case 257:
      case 258:
      case 412:
      case 431:
        first = trailing;
        break;
      case 303:
        ison(line, trailing);
        return;
      case 305:
      case 306:
        away = numeric == 306;
        line.BBlank = line.ABlank = true;
        first = trailing;
        break;
      case 321:
        listStart(line);
        return;
      case 322:
        listEntry(line);
        return;
      case 323:
        listEnd(line, trailing);
        return;
      case 334:
        if (InListing) {
          InListing = 0;
          SetList(true);
        }
        break;
      case 351:
      case 421:
      case 443:
      case 375:
      case 391:
        line.BBlank = line.ABlank = true;
        break;
      case 369:
      case 394:
        line.ABlank = true;
        first = trailing;
        break;
      case 371:
        if (!InInfo) line.BBlank = true;
        InInfo = true;
        break;
      case 374:
        InInfo = false;
        line.ABlank = true;
        break;
      case 392:
        line.BBlank = true;
        break;
      default:
        break;
    }
  }
  showReply(line, numeric, first);
}

std::string convertseconds(std::string_view seconds, unsigned long long clock) {
  if (clock) return fmt::sprintf("%02llu:%02llu:%02llu", clock / 3600, clock / 60 % 60, clock % 60);
  const long long value = toNumber(seconds);
  const unsigned long long total = value > 0 ? static_cast<unsigned long long>(value) : 0;
  const unsigned long long hours = total / 3600, mins = total / 60 % 60, secs = total % 60;
  std::string out;
  if (hours) out += hours == 1 ? std::string("1hr ") : fmt::sprintf("%lluhrs ", hours);
  if (mins) out += mins == 1 ? std::string("1min ") : fmt::sprintf("%llumins ", mins);
  out += out.empty() ? fmt::sprintf("%llu second", secs) : fmt::sprintf("%llusec", secs);
  if (secs != 1) out += 's';
  return out;
}

std::optional<std::string> extracttime(std::string_view seconds) {
  return calendarText(static_cast<std::time_t>(toNumber(seconds)), false);
}

}  // namespace quib
