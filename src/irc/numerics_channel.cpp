// Replies about channels: modes, topic, names, bans, invitations, refused
// joins, and the links list that is collected the same way.
#include <fmt/printf.h>

#include "app/entrypoints.h"
#include "app/print.h"
#include "config/options.h"
#include "irc/addresslist.h"
#include "irc/hooks.h"
#include "irc/isupport.h"
#include "irc/nicklist.h"
#include "irc/numericreply.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kMaxTopic = 246;

// 324: "[+ntk key]" for the caption. A reply that answers our own query after
// a join or a mode change only refreshes the caption.
void channelModes() {
  WindowRecord* w = channelWindow(tk[3]);
  if (w) {
    std::string modes = "[" + tk[4];
    for (std::size_t i = 5; i <= 6; ++i)
      if (tk.has(i)) modes += " " + tk[i];
    if (modes.ends_with(' ')) modes.pop_back();
    // "[+" alone means no modes; the closing bracket must survive the cut.
    w->setModes(modes.size() > 2 ? cutTo(modes, kModesSize - 2) + "]" : std::string());
    settitle(w);
    if (w->modeQuery == 2) {
      Sendline(fmt::sprintf("MODE %s\n", w->name), 0);
      w->modeQuery = 1;
      return;
    }
    if (w->modeQuery == 1) {
      w->modeQuery = 0;
      return;
    }
  }
  BBlank = ABlank = 1;
  showReply(324, 3);
}

void channelAddress() {
  if (opt.eurl && tk.has(4)) {
    std::string text = tk[4];
    ExtractURL(text, false);
  }
  rawCarriesOn(328);
}

void topicText() {
  if (WindowRecord* w = channelWindow(tk[3])) {
    w->setTopic(cutTo(tk[4], kMaxTopic));
    settitle(w);
  }
  LWTopic = 1;
  BBlank = 1;
  mw = 0;
  showReply(332, 3);
}

// 333: who set the topic, and when. A time the calendar cannot hold leaves
// the line without it.
void topicSetter() {
  if (!rawCarriesOn(333)) return;
  const std::string& when = tk[5];
  if (when.empty() || !isDigit(when[0]) || toNumber(when) <= 1000) return;
  msg = fmt::sprintf("%s topic set by %s", tk[3], tk[4]);
  if (auto time = extracttime(when)) msg += fmt::sprintf(" on %s", *time);
  if (!LWTopic) BBlank = 1;
  ABlank = 1;
  printinfo(-1);
}

void invited() {
  if (!rawCarriesOn(341)) return;
  msg = fmt::sprintf("%s has been invited to %s", tk[3], tk[4]);
  BBlank = ABlank = 1;
  printinfo(-1);
}

// The list box of a channel whose names reply is coming in waits for its end.
void holdNickList(const std::string& channel, bool held) {
  if (channel.empty()) return;
  if (const WindowRecord* w = channelWindow(channel); w && w->handle) ws().listHold(w->handle, held);
}

// 353: servers split a names reply over several lines; the first line for a
// channel starts its nick list afresh.
void names(std::size_t at) {
  const std::string& channel = tk[at - 1];
  if (WindowRecord* w = channelWindow(channel)) {
    if (!equalsIgnoreCase(lastch, channel)) {
      holdNickList(lastch, false);
      clearnicks(w);
      lastch = channel;
      holdNickList(lastch, true);
    }
    std::string_view list = tk[at];
    while (!list.empty()) {
      const std::size_t blank = list.find(' ');
      std::string_view name = list.substr(0, blank);
      list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
      const NamesEntry entry = splitNamesEntry(serverSupport(), name);
      if (entry.nick.empty()) continue;
      setNickModes(entry.nick, w, entry.modes);
      if (!entry.address.empty() && opt.mil) addnick(entry.nick, entry.address, false);
    }
  }
  LWTopic = 0;
  BBlank = 1;
  mw = 0;
  tab = static_cast<int>(channel.size()) + 1;
  showReply(353, 4);
}

void namesEnd() {
  holdNickList(lastch, false);
  if (LWTopic) BBlank = 1;
  lastch.clear();
  ABlank = 1;
  showReply(366, 3);
}

// 364: the links are collected quietly and shown as a tree at the end.
void linksLine() {
  if (!Linking) {
    Linking = 1;
    szlinks.freelines();
    if (!rawCarriesOn(364)) return;
    BBlank = 1;
    msg = "Retrieving links...";
    printinfo(-1);
  } else {
    rawCarriesOn(364);
  }
  szlinks.atopline(fmt::sprintf("%s,%s,%s", tk[3], tk[4], tk[5]), false);
}

void linksEnd(int trailing) {
  if (!rawCarriesOn(365)) return;
  if (Linking) {
    printlinks();
    Linking = 0;
  }
  ABlank = 1;
  printinfo(trailing);
}

// 405, 471, 473, 474, 475: the join was refused. A channel we were rejoining
// after a kick has nothing left to wait for.
void cannotJoin(int numeric) {
  if (!rawCarriesOn(numeric)) return;
  const std::string& channel = tk[3];
  const char* reason = numeric == 405   ? "(server says you're on too many!)"
                       : numeric == 471 ? "(it's full)"
                       : numeric == 473 ? "(it's invite only)"
                       : numeric == 474 ? "(you're banned!)"
                                        : "(requires the correct key)";
  WindowRecord* w = channelWindow(channel);
  if (w && w->rejoinPending) {
    w->parted = 1;
    ChildClose(w->handle);
    msg = fmt::sprintf("%s unable to rejoin channel %s", channel, reason);
  } else {
    msg = fmt::sprintf("%s can't join channel %s", channel, reason);
  }
  if (equalsIgnoreCase(chinv, channel)) chinv.clear();
  currwin = statusRecord();
  BBlank = ABlank = 1;
  printinfo(-1);
}

// Where the names of a 353 are: the trailing parameter, or the last token;
// the channel comes just before them.
std::size_t namesIndex(int trailing) {
  return trailing > 0 ? static_cast<std::size_t>(trailing) : tk.size() - 1;
}

}  // namespace

bool channelReply(int numeric, int trailing) {
  switch (numeric) {
    case 324:
      if (!tk.has(4)) return false;
      channelModes();
      return true;
    case 328:
      channelAddress();
      return true;
    case 329:
      rawCarriesOn(329);
      return true;
    case 332:
      if (!tk.has(4)) return false;
      topicText();
      return true;
    case 333:
      if (!tk.has(5)) return false;
      topicSetter();
      return true;
    case 341:
      if (!tk.has(4)) return false;
      invited();
      return true;
    case 353:
      if (tk.size() < 5) return false;
      names(namesIndex(trailing));
      return true;
    case 364:
      if (!tk.has(5)) return false;
      linksLine();
      return true;
    case 365:
      linksEnd(trailing);
      return true;
    case 366:
      namesEnd();
      return true;
    case 367:
      if (!collectban(tk[4])) showReply(367, 3);
      return true;
    case 368:
      if (endbanlist()) return true;
      ABlank = 1;
      showReply(368, 3);
      return true;
    case 403:
    case 404:
      if (tk.has(3)) checkplay(tk[3]);
      BBlank = ABlank = 1;
      showReply(numeric, trailing);
      return true;
    case 405:
    case 471:
    case 473:
    case 474:
    case 475:
      if (!tk.has(3)) return false;
      cannotJoin(numeric);
      return true;
    default:
      return false;
  }
}

}  // namespace quib
