#include "irc/membership.h"

#include <fmt/printf.h>

#include <unordered_set>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/delayedops.h"
#include "irc/hooks.h"
#include "irc/modes.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "util/text.h"

namespace quib {

std::string myuserhost;

namespace {

// Longest channel name we open a window for, and the longest topic kept.
constexpr std::size_t kMaxChannelName = 90;
constexpr std::size_t kMaxTopic = 246;

// Channel windows whose own PART was acted on: the server's echo of it, or a
// second PART handed over while the window closes, is then ignored.
std::unordered_set<const WindowRecord*> ownPartHandled;

const std::string& me() {
  return szNickName[wnick];
}

// Events are timestamped on request, wrap to the window width and are framed
// when they go to the status window.
void show(const ServerLine& line, WindowRecord* rec, std::string_view text, int colour) {
  if (!rec) return;
  // Without the option or a time from the server there is nothing to stamp.
  if (!opt.tse && line.tags.items.empty()) {
    Pp(rec->handle, text, colour, {.mw = 0});
    return;
  }
  std::string stamped(text);
  stamp(stamped, line);
  Pp(rec->handle, stamped, colour, {.mw = 0});
}

// Offers the event to the remote definitions; false when one halted it.
bool event(ServerLine& line, std::string_view name) {
  return !opt.lfe || remotehooks::performevent(line, name, EventKind::Event);
}

void send(const std::string& line) {
  Sendline(line, 0);
}

void closeChannelWindow(WindowRecord* rec) {
  const Hwnd handle = rec->handle;
  if (closewindow(handle)) ws().destroyWindow(handle);
}

WindowRecord* queryWindow(std::string_view name) {
  WindowRecord* rec = exists(name);
  return rec && rec->kind == WindowKind::Query ? rec : nullptr;
}

template <typename Visit>
void forEachChannel(Visit visit) {
  for (const auto& rec : szch)
    if (rec->kind == WindowKind::Channel && rec->handle) visit(rec.get());
}

bool withAddress(const ServerLine& line) {
  return opt.sua && line.userhost.has_value();
}

// Someone else joined: answers false when we have no window for the channel.
bool otherJoined(ServerLine& line, const std::string& who, const std::string& channel, int status) {
  WindowRecord* rec = channelWindow(channel);
  if (!rec) return false;
  user(who, rec, kNickSet, status);
  if (opt.doop && line.userhost && user(me(), rec, kNickStatus) == kStatusOp &&
      listhooks::doopnick(fmt::sprintf("%s!%s", who, *line.userhost), channel))
    pop(opt.raod ? 7 : 0, channel, who);
  // The message is built in the line's own, which keeps its room.
  std::string& shown = line.msg;
  if (opt.ajpf && opt.sjpc)
    withAddress(line) ? compose(shown, "*** Joins: ", who, " (", line.address(), ")")
                      : compose(shown, "*** Joins: ", who);
  else if (opt.ajpf)
    withAddress(line)
        ? compose(shown, "*** Joins ", channel, ": ", who, " (", line.address(), ")")
        : compose(shown, "*** Joins ", channel, ": ", who);
  else
    withAddress(line)
        ? compose(shown, "*** ", who, " (", line.address(), ") has joined ", channel)
        : compose(shown, "*** ", who, " has joined ", channel);
  show(line, opt.sjpc ? rec : statusRecord(), shown, kInfo);
  return true;
}

// We joined: a new channel window, or the rejoin after a kick. Answers
// whether the join event is still to run.
bool weJoined(ServerLine& line, const std::string& who, const std::string& channel, int status) {
  if (line.userhost) myuserhost = *line.userhost;
  if (!chanprefix(channel)) {
    send(fmt::sprintf("PART %s\n", channel));
    return false;
  }
  if (WindowRecord* rec = channelWindow(channel)) {
    ownPartHandled.erase(rec);
    // Back after a lost connection: where the user is stays where it is.
    if (rec->rejoinAtLogon) {
      rec->rejoinAtLogon = false;
      rec->modeQuery = 1;
      send(fmt::sprintf("MODE %s\n", channel));
      show(line, rec, fmt::sprintf("*** Rejoined channel %s", channel), kInfo);
      user(who, rec, kNickSet, status);
      event(line, "ON JOIN");
      if (status == kStatusOp) fakemode(channel, who);
      return false;
    }
    if (ws().showState(rec->handle) == ShowState::Minimized)
      ws().show(rec->handle, ShowState::Normal, true);
    ws().activate(rec->handle);
    if (rec->rejoinPending) {
      rec->rejoinPending = false;
      ws().enableInput(rec->handle, true);
      show(line, rec, fmt::sprintf("*** Rejoined channel %s", channel), kInfo);
      user(who, rec, kNickSet, status);
      event(line, "ON JOIN");
      if (status == kStatusOp) fakemode(channel, who);
    }
    return false;
  }
  if (channel.size() > kMaxChannelName) {
    send(fmt::sprintf("PART %s\n", channel));
    return false;
  }
  WindowRecord* rec = findhwnd(MakeNewWindow(channel));
  if (!rec) {
    show(line, statusRecord(), "*** ERROR: Unable to open Channel Window", kError);
    return false;
  }
  ownPartHandled.erase(rec);
  rec->modeQuery = 1;
  send(fmt::sprintf("MODE %s\n", channel));
  user(who, rec, kNickSet, status);
  show(line, rec, fmt::sprintf("*** Now talking in %s", channel), kInfo);
  return true;
}

// Our own PART: from the server (after /part), or handed over by the window
// while it closes (then already marked parted). Either way it is acted on
// once; closing the window ourselves marks it parted first, so that closing
// sends no second PART.
void ownPart(ServerLine& line, WindowRecord* rec, const std::string& channel) {
  if (!ownPartHandled.insert(rec).second) return;
  const bool closing = rec->parted;
  rec->parted = true;
  event(line, "ON PART");
  // The channel's nicks leave the address list unless seen elsewhere.
  adlMayHoldStrays();
  if (opt.mil) remnick(line.sender(), true);
  if (closing) return;
  // The event may have closed the window already.
  if (WindowRecord* still = channelWindow(channel)) closeChannelWindow(still);
}

}  // namespace

void forgetChannel(const WindowRecord* rec) {
  dropNickIndex(rec);
  ownPartHandled.erase(rec);
  adlMayHoldStrays();
}

void join(ServerLine& line) {
  if (!line.tk.has(2)) return;
  const std::string who = line.sender();
  std::string channel = line.target();
  // Some servers append BEL and "o" or "v" to the channel of a JOIN that
  // carries the joiner's status.
  int status = kStatusNormal;
  if (const std::size_t bel = channel.find('\x07'); bel != std::string::npos) {
    const char mark = bel + 1 < channel.size() ? channel[bel + 1] : 0;
    status = mark == 'o' ? kStatusOp : mark == 'v' ? kStatusVoice : kStatusNormal;
    channel.resize(bel);
    line.tk.items[2] = channel;
  }
  if (channel.empty()) return;
  listhooks::checknotify(1, who);
  checkopln(who);
  if (opt.mil && line.userhost) addnick(who, *line.userhost, false);
  const bool ours = equalsIgnoreCase(who, me());
  if (!(ours ? weJoined(line, who, channel, status) : otherJoined(line, who, channel, status)))
    return;
  event(line, "ON JOIN");
  if (status == kStatusOp) fakemode(channel, who);
}

void part(ServerLine& line) {
  const std::string& who = line.sender();
  const std::string& channel = line.target();
  listhooks::checknotify(1, who);
  checkopln(who);
  WindowRecord* rec = channelWindow(channel);
  if (rec && equalsIgnoreCase(who, me())) {
    ownPart(line, rec, channel);
    return;
  }
  if (rec) {
    std::string& shown = line.msg;
    if (opt.ajpf && opt.sjpc)
      withAddress(line) ? compose(shown, "*** Parts: ", who, " (", line.address(), ")")
                        : compose(shown, "*** Parts: ", who);
    else if (opt.ajpf)
      withAddress(line)
          ? compose(shown, "*** Parts ", channel, ": ", who, " (", line.address(), ")")
          : compose(shown, "*** Parts ", channel, ": ", who);
    else
      withAddress(line)
          ? compose(shown, "*** ", who, " (", line.address(), ") has left ", channel)
          : compose(shown, "*** ", who, " has left ", channel);
    if (const std::string reason = line.tk.join(3); !reason.empty())
      shown.append(" (").append(reason).append(")");
    show(line, opt.sjpc ? rec : statusRecord(), shown, kInfo);
    user(who, rec, kNickRemove);
    event(line, "ON PART");
  }
  if (opt.mil) remnick(who, true);
}

void kick(ServerLine& line) {
  const std::string kicker = line.sender();
  const std::string channel = line.target();
  const std::string victim = line.text();
  const std::string reason = line.tk[4];
  WindowRecord* rec = channelWindow(channel);
  if (!rec || victim.empty()) return;
  listhooks::checknotify(1, kicker);
  checkopln(victim);
  const bool ours = victim == me();
  if (ours) {
    if (opt.rcwk && !equalsIgnoreCase(kicker, me())) {
      user(victim, rec, kNickRemove);
      send(fmt::sprintf("JOIN %s\n", channel));
      show(line, rec,
           reason.empty() ? fmt::sprintf("*** You were kicked by %s", kicker)
                          : fmt::sprintf("*** You were kicked by %s (%s)", kicker, reason),
           kInfo);
      show(line, rec, "*** Attempting to rejoin...", kFeedback);
      ws().enableInput(rec->handle, false);
      rec->rejoinPending = true;
    } else {
      rec->parted = true;
      adlMayHoldStrays();
      closeChannelWindow(rec);
    }
    show(line, statusRecord(),
         reason.empty()
             ? fmt::sprintf("*** You were kicked from %s by %s", channel, kicker)
             : fmt::sprintf("*** You were kicked from %s by %s (%s)", channel, kicker, reason),
         kInfo);
  } else {
    if (opt.protect && !equalsIgnoreCase(kicker, me()) &&
        user(me(), rec, kNickStatus) == kStatusOp && listhooks::doprotectnick(victim, channel))
      send(fmt::sprintf("KICK %s %s\n", channel, kicker));
    show(line, rec,
         reason.empty() ? fmt::sprintf("*** %s was kicked by %s", victim, kicker)
                        : fmt::sprintf("*** %s was kicked by %s (%s)", victim, kicker, reason),
         kInfo);
    user(victim, rec, kNickRemove);
    if (opt.mil && line.userhost && !equalsIgnoreCase(kicker, victim))
      addnick(kicker, *line.userhost, false);
  }
  event(line, "ON KICK");
  if (opt.mil) remnick(victim, ours);
}

void kill(ServerLine& line) {
  const std::string killer = line.sender();
  const std::string victim = line.target();
  if (victim.empty()) return;
  listhooks::checknotify(0, victim);
  checkopln(victim);
  if (equalsIgnoreCase(victim, me())) {
    show(line, statusRecord(), fmt::sprintf("*** You were killed by %s (%s)", killer, line.text()),
         kFeedback);
  } else {
    forEachChannel([&](WindowRecord* rec) { user(victim, rec, kNickRemove); });
    show(line, statusRecord(), fmt::sprintf("*** %s killed by %s (%s)", victim, killer, line.text()),
         kFeedback);
  }
  if (opt.mil) remnick(victim, false);
}

void quit(ServerLine& line) {
  const std::string& who = line.sender();
  const std::string& message = line.target();
  const std::string_view open = message.empty() ? "" : " (";
  const std::string_view close = message.empty() ? "" : ")";
  listhooks::checknotify(0, who);
  checkopln(who);
  std::string& shown = line.msg;
  opt.ajpf ? compose(shown, "*** Quits: ", who, open, message, close)
           : compose(shown, "*** ", who, " has quit IRC", open, message, close);
  forEachChannel([&](WindowRecord* rec) {
    // Taken off the list first: one lookup tells whether it was there.
    if (user(who, rec, kNickRemove) && opt.sqoc) show(line, rec, shown, kFeedback);
  });
  const bool carryOn = event(line, "ON QUIT");
  if (opt.mil) remnick(who, false);
  if (carryOn)
    show(line, statusRecord(),
         compose(shown, "*** ", who, " (", line.address(), ") Quit", open, message, close),
         kFeedback);
}

void nick(ServerLine& line) {
  const std::string& old = line.sender();
  const std::string& renamed = line.target();
  if (old.empty() || renamed.empty()) return;
  listhooks::checknotify(0, old);
  listhooks::checknotify(1, renamed);
  if (opt.mil) addnick(old, renamed, true);
  // A query follows the nick unless another query already has the new name.
  if (WindowRecord* query = queryWindow(old)) {
    const WindowRecord* taken = queryWindow(renamed);
    if (!taken || taken == query) {
      query->setName(renamed);
      settitle(query);
    }
  }
  compose(line.msg, "*** ", old, " is now known as ", renamed);
  forEachChannel([&](WindowRecord* rec) {
    const std::optional<std::string> modes = nickModes(old, rec);
    if (!modes) return;
    show(line, rec, line.msg, kInfo);
    user(old, rec, kNickRemove);
    setNickModes(renamed, rec, *modes);
  });
  const bool ours = old == me();
  if (ours) show(line, statusRecord(), compose(line.msg, "*** Your nick is now ", renamed), kInfo);
  event(line, "ON NICK");
  if (ours) {
    szNickName[0] = cutTo(renamed, kMaxListedNick - 1);
    wnick = 0;
    showstatusinfo(1);
  }
}

void topic(ServerLine& line) {
  const std::string channel = line.target();
  WindowRecord* rec = channelWindow(channel);
  if (!rec) return;
  if (opt.mil && line.userhost) addnick(line.sender(), *line.userhost, false);
  const std::string newTopic = line.text();
  rec->setTopic(cutTo(newTopic, kMaxTopic));
  settitle(rec);
  show(line, rec, fmt::sprintf("*** %s changes topic to \"%s\"", line.sender(), newTopic), kFeedback);
  event(line, "ON TOPIC");
}

}  // namespace quib
