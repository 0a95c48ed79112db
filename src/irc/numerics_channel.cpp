// Replies about channels: modes, topic, names, bans, invitations, refused
// joins, and the links list that is collected the same way.
#include <fmt/printf.h>

#include "app/entrypoints.h"
#include "app/hooks.h"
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
void channelModes(ServerLine& line) {
  WindowRecord* w = channelWindow(line.tk[3]);
  if (w) {
    std::string modes = "[" + line.tk[4];
    for (std::size_t i = 5; i <= 6; ++i)
      if (line.tk.has(i)) modes += " " + line.tk[i];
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
  line.BBlank = line.ABlank = true;
  showReply(line, 324, 3);
}

void channelAddress(ServerLine& line) {
  if (opt.eurl && line.tk.has(4)) catchUrls(line.tk[4]);
  rawCarriesOn(line, 328);
}

void topicText(ServerLine& line) {
  if (WindowRecord* w = channelWindow(line.tk[3])) {
    w->setTopic(cutTo(line.tk[4], kMaxTopic));
    settitle(w);
  }
  LWTopic = true;
  line.BBlank = true;
  line.mw = 0;
  showReply(line, 332, 3);
}

// 333: who set the topic, and when. A time the calendar cannot hold leaves
// the line without it.
void topicSetter(ServerLine& line) {
  if (!rawCarriesOn(line, 333)) return;
  const std::string& when = line.tk[5];
  if (when.empty() || !isDigit(when[0]) || toNumber(when) <= 1000) return;
  line.msg = fmt::sprintf("%s topic set by %s", line.tk[3], line.tk[4]);
  if (auto time = extracttime(when)) line.msg += fmt::sprintf(" on %s", *time);
  if (!LWTopic) line.BBlank = true;
  line.ABlank = true;
  printinfo(line, -1);
}

// 367, 348, 346: a ban, exception or invitation entry. Servers that name who
// set it and when get the date shown as for a topic; others stay as sent.
void listEntry(ServerLine& line, int numeric) {
  if (!rawCarriesOn(line, numeric)) return;
  const std::string& when = line.tk[6];
  if (!line.tk.has(6) || when.empty() || !isDigit(when[0]) || toNumber(when) <= 1000) {
    printinfo(line, 3);
    return;
  }
  line.msg = fmt::sprintf("%s %s set by %s", line.tk[3], line.tk[4], line.tk[5]);
  if (auto time = extracttime(when)) line.msg += fmt::sprintf(" on %s", *time);
  printinfo(line, -1);
}

void invited(ServerLine& line) {
  if (!rawCarriesOn(line, 341)) return;
  line.msg = fmt::sprintf("%s has been invited to %s", line.tk[3], line.tk[4]);
  line.BBlank = line.ABlank = true;
  printinfo(line, -1);
}

// The nick list of a channel whose names reply is coming in waits for its end.
void holdNickList(const std::string& channel, bool held) {
  if (!channel.empty()) holdNicks(channelWindow(channel), held);
}

// 353: servers split a names reply over several lines; the first line for a
// channel starts its nick list afresh.
void names(ServerLine& line, std::size_t at) {
  const std::string& channel = line.tk[at - 1];
  if (WindowRecord* w = channelWindow(channel)) {
    if (!equalsIgnoreCase(lastch, channel)) {
      holdNickList(lastch, false);
      clearnicks(w);
      lastch = channel;
      holdNickList(lastch, true);
    }
    std::string_view list = line.tk[at];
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
  LWTopic = false;
  line.BBlank = true;
  line.mw = 0;
  line.tab = static_cast<int>(channel.size()) + 1;
  showReply(line, 353, 4);
}

void namesEnd(ServerLine& line) {
  holdNickList(lastch, false);
  if (LWTopic) line.BBlank = true;
  lastch.clear();
  line.ABlank = true;
  showReply(line, 366, 3);
}

// 364: the links are collected quietly and shown as a tree at the end.
void linksLine(ServerLine& line) {
  // The entry is read back at its commas: names holding one are dropped.
  const std::string& server = line.tk[3];
  const std::string& hub = line.tk[4];
  if (server.empty() || hub.empty() || server.find(',') != std::string::npos ||
      hub.find(',') != std::string::npos)
    return;
  if (!Linking) {
    Linking = true;
    szlinks.freelines();
    if (!rawCarriesOn(line, 364)) return;
    line.BBlank = true;
    line.msg = "Retrieving links...";
    printinfo(line, -1);
  } else {
    rawCarriesOn(line, 364);
  }
  szlinks.atopline(fmt::sprintf("%s,%s,%s", line.tk[3], line.tk[4], line.tk[5]), false);
}

void linksEnd(ServerLine& line, int trailing) {
  if (!rawCarriesOn(line, 365)) return;
  if (Linking) {
    listhooks::printlinks();
    Linking = false;
  }
  line.ABlank = true;
  printinfo(line, trailing);
}

// 405, 471, 473, 474, 475: the join was refused. A channel we were rejoining
// after a kick has nothing left to wait for.
void cannotJoin(ServerLine& line, int numeric) {
  if (!rawCarriesOn(line, numeric)) return;
  const std::string& channel = line.tk[3];
  const char* reason = numeric == 405   ? "(server says you're on too many!)"
                       : numeric == 471 ? "(it's full)"
                       : numeric == 473 ? "(it's invite only)"
                       : numeric == 474 ? "(you're banned!)"
                                        : "(requires the correct key)";
  WindowRecord* w = channelWindow(channel);
  if (w && (w->rejoinPending || w->rejoinAtLogon)) {
    w->parted = true;
    ChildClose(w->handle);
    line.msg = fmt::sprintf("%s unable to rejoin channel %s", channel, reason);
  } else {
    line.msg = fmt::sprintf("%s can't join channel %s", channel, reason);
  }
  if (equalsIgnoreCase(chinv, channel)) chinv.clear();
  line.currwin = statusRecord();
  line.BBlank = line.ABlank = true;
  printinfo(line, -1);
}

// Where the names of a 353 are: the trailing parameter, or the last token;
// the channel comes just before them.
std::size_t namesIndex(const ServerLine& line, int trailing) {
  return trailing > 0 ? static_cast<std::size_t>(trailing) : line.tk.size() - 1;
}

}  // namespace

bool channelReply(ServerLine& line, int numeric) {
  const int trailing = line.tk.trailing;
  switch (numeric) {
    case 324:
      if (!line.tk.has(4)) return false;
      channelModes(line);
      return true;
    case 328:
      channelAddress(line);
      return true;
    case 329:
      rawCarriesOn(line, 329);
      return true;
    case 332:
      if (!line.tk.has(4)) return false;
      topicText(line);
      return true;
    case 333:
      if (!line.tk.has(5)) return false;
      topicSetter(line);
      return true;
    case 341:
      if (!line.tk.has(4)) return false;
      invited(line);
      return true;
    case 353:
      if (line.tk.size() < 5) return false;
      names(line, namesIndex(line, trailing));
      return true;
    case 364:
      if (!line.tk.has(5)) return false;
      linksLine(line);
      return true;
    case 365:
      linksEnd(line, trailing);
      return true;
    case 366:
      namesEnd(line);
      return true;
    case 367:
      if (!listhooks::collectban(line)) listEntry(line, 367);
      return true;
    case 346:
    case 348:
      listEntry(line, numeric);
      return true;
    case 368:
      if (listhooks::endbanlist()) return true;
      line.ABlank = true;
      showReply(line, 368, 3);
      return true;
    case 403:
    case 404:
      if (line.tk.has(3)) playhooks::checkplay(line.tk[3]);
      line.BBlank = line.ABlank = true;
      showReply(line, numeric, trailing);
      return true;
    case 405:
    case 471:
    case 473:
    case 474:
    case 475:
      if (!line.tk.has(3)) return false;
      cannotJoin(line, numeric);
      return true;
    default:
      return false;
  }
}

}  // namespace quib
