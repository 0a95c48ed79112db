// Commands for channels: join, part, the channel information and channels
// list requests, bans and delayed ops.
#include <fmt/printf.h>

#include <utility>

#include "app/print.h"
#include "app/toolbar.h"
#include "config/options.h"
#include "irc/delayedops.h"
#include "irc/hooks.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "lists/channelcriteria.h"
#include "lists/channeldialog.h"
#include "net/connection.h"
#include "remote/addressrequests.h"
#include "remote/masks.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

LineList unbanln;
Hwnd chbl = 0;
LineList szbl;
int chantimer = 0;

namespace {

constexpr std::size_t kPartLine = 550;
constexpr int kChannelWait = 25;
constexpr int kUnbanDefault = 30;
constexpr int kUnbanMinimum = 10;
constexpr int kPopMaximum = 15;
constexpr int kListMaximum = 999;
constexpr std::size_t kListTextMax = 256;

// The channel a command names, else the window's own when it is a channel.
WindowRecord* channelfor(const CommandCall& call, const std::string& named) {
  WindowRecord* rec = named.empty() ? findhwnd(call.window) : channelWindow(named);
  return rec && rec->kind == WindowKind::Channel ? rec : nullptr;
}

}  // namespace

int dojoincommand(CommandCall& call) {
  if (!connected()) return notconnected();
  if (call.word(1).empty()) return fail(here(call), "* /join: no channel specified", kFeedback);
  if (WindowRecord* rec = channelWindow(call.word(1))) {
    bringtofront(rec->handle);
    ws().beep();
    return 1;
  }
  send(call, fmt::sprintf("JOIN %s\n", call.from(1)));
  return 1;
}

int dopartcommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string& channel = call.word(1);
  if (channel.empty()) {
    const WindowRecord* rec = channelfor(call, "");
    if (!rec) return fail(here(call), "* /part: No channel specified", kFeedback);
    send(call, fmt::sprintf("PART %s\n", rec->name));
  } else if (call.word(2).empty()) {
    send(call, fmt::sprintf("PART %s \n", channel));
  } else {
    send(call, fmt::sprintf("PART %s :%s\n", channel, call.from(2)));
  }
  return 1;
}

int dopartallcommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string reason = call.word(1).empty() ? "" : " :" + call.from(1);
  if (call.show) Pp(statwin, "*** Parting all channels...", kFeedback);
  std::string names;
  for (const auto& rec : szch) {
    if (rec->kind != WindowKind::Channel) continue;
    if (!names.empty()) names += ',';
    names += rec->name;
    if (5 + names.size() + reason.size() >= kPartLine) {
      send(call, fmt::sprintf("PART %s%s\n", names, reason));
      names.clear();
    }
  }
  if (!names.empty()) send(call, fmt::sprintf("PART %s%s\n", names, reason));
  return 1;
}

int dochannelcommand(CommandCall& call) {
  if (!connected()) return notconnected();
  WindowRecord* rec = channelfor(call, "");
  if (!rec) {
    fail(here(call), "* /channel: You're not on a channel", kFeedback);
    ws().beep();
    return 0;
  }
  if (chantimer > 0 && findhwnd(chbl)) {
    fail(here(call), fmt::sprintf("*** Waiting %ds for reply to previous request...", chantimer),
         kInfo);
    ws().beep();
    return 0;
  }
  if (chantimer > 0 && InChanDialog()) return 0;
  chantimer = kChannelWait;
  chbl = rec->handle;
  szbl.freelines();
  fail(here(call), fmt::sprintf("*** Retrieving %s channel info...", rec->name), kInfo);
  send(call, fmt::sprintf("MODE %s +b\n", rec->name));
  return 0;
}

void tickchantimer() {
  if (chantimer > 0) --chantimer;
}

int dolistcommand(CommandCall& call) {
  if (!connected()) return notconnected();
  if (InListing) {
    fail(here(call), "*** /list: listing in progress...", kFeedback);
    ws().beep();
    return 0;
  }
  int low = 0, high = kListMaximum;
  std::string pattern;
  for (std::size_t i = 1; i < call.words.size(); ++i) {
    if (equalsIgnoreCase(call.words[i], "-min")) {
      low = static_cast<int>(toNumber(call.word(++i)));
    } else if (equalsIgnoreCase(call.words[i], "-max")) {
      high = static_cast<int>(toNumber(call.word(++i)));
    } else {
      pattern = call.words[i];
    }
  }
  if (!pattern.empty() && (pattern[0] == '*' || pattern[0] == '#')) pattern.erase(0, 1);
  if (!pattern.empty() && pattern.back() == '*') pattern.pop_back();
  liststr = cutTo(toLower(pattern), kListTextMax - 1);
  opt.listmin = low;
  opt.listmax = high;
  checkminmax();
  parseck();
  sendlistrequest();
  return 1;
}

int dobancommand(CommandCall& call) {
  if (!connected()) return notconnected();
  std::size_t at = 1;
  int unban = 0;
  if (startsWithIgnoreCase(call.word(at), "-u")) {
    const std::string_view delay = std::string_view(call.word(at)).substr(2);
    unban = delay.empty() ? kUnbanDefault : static_cast<int>(toNumber(delay));
    if (unban < kUnbanMinimum) unban = kUnbanMinimum;
    ++at;
  }
  std::string named;
  if (chanprefix(call.word(at))) named = call.word(at++);
  const std::string& nick = call.word(at);
  if (nick.empty()) return fail(here(call), "* /ban: insufficient parameters", kFeedback);
  const WindowRecord* rec = channelfor(call, named);
  if (!rec) return fail(here(call), "* /ban: invalid parameters", kFeedback);
  const int priority = call.remote ? 1 : 0;
  // A mask is banned as written; a nick's mask is made from its address.
  if (isaddressmask(nick)) {
    banmask(rec->name, nick, unban, priority);
    return 1;
  }
  AddressRequest request;
  request.nick = nick;
  request.action = AddressAction::Ban;
  request.masktype = masktype(call.word(at + 1));
  request.channel = rec->handle;
  request.channelname = rec->name;
  request.duration = unban;
  request.priority = priority;
  return requestaddress(std::move(request));
}

void tickunbanln() {
  countdown(unbanln, [](std::string_view entry) {
    const std::size_t blank = entry.find(' ');
    const std::string_view channel = entry.substr(0, blank);
    if (blank != std::string_view::npos && channelWindow(channel))
      Sendline(fmt::sprintf("MODE %s -b %s\n", channel, entry.substr(blank + 1)), 0);
  });
}

int dopopcommand(CommandCall& call) {
  const std::string& delay = call.word(1);
  if (delay.empty() || !isDigit(delay[0]))
    return fail(here(call), "* /pop: Invalid parameters", kFeedback);
  if (!connected()) return notconnected();
  std::size_t at = 2;
  std::string named;
  if (chanprefix(call.word(at))) named = call.word(at++);
  const std::string& nick = call.word(at);
  WindowRecord* rec = channelfor(call, named);
  if (!rec || nick.empty()) return fail(here(call), "* /pop: Invalid parameters", kFeedback);
  if (user(currentnick(), rec, kNickStatus) != kStatusOp)
    return fail(here(call), fmt::sprintf("*** You are not an Op on %s", rec->name), kFeedback);
  long long seconds = toNumber(delay);
  if (seconds > kPopMaximum) seconds = kPopMaximum;
  pop(static_cast<int>(seconds), rec->name, nick);
  return 1;
}

void resetCommands() {
  unbanln.freelines();
  szbl.freelines();
  chbl = 0;
  chantimer = 0;
}

}  // namespace quib
