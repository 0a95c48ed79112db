#include "irc/messages.h"

#include <fmt/printf.h>

#include <ctime>
#include <vector>

#include "app/beeps.h"
#include "app/print.h"
#include "app/recentnicks.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/hooks.h"
#include "irc/isupport.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/flood.h"
#include "net/sendline.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr char kCtcp = '\x01';

const std::string& nickname() {
  return szNickName[wnick];
}

bool ignored(const ServerLine& line, std::string_view kind) {
  return opt.ignore && ignoring(line, kind);
}

// Remote event definitions only hear of events while they listen.
bool eventCarriesOn(ServerLine& line, std::string_view name) {
  return !opt.lfe || remoteEvent(line, name, EventKind::Event);
}

void raiseEvent(ServerLine& line, std::string_view name) {
  if (opt.lfe) remoteEvent(line, name, EventKind::Event);
}

WindowRecord* activeWindow() {
  return findhwnd(CActive);
}

bool isConversation(const WindowRecord* w) {
  return w && (w->kind == WindowKind::Channel || w->kind == WindowKind::Query);
}

WindowRecord* queryWindow(std::string_view nick) {
  WindowRecord* w = exists(nick);
  return w && w->kind == WindowKind::Query ? w : nullptr;
}

// With the address list kept, a sender seen on the channel leaves its address.
void recordAddress(const ServerLine& line, WindowRecord* channel) {
  if (opt.mil && line.userhost && channel->kind == WindowKind::Channel &&
      user(line.sender(), channel, kNickStatus) > 0)
    addnick(line.sender(), *line.userhost, 0);
}

// Prints the line being built into w. The first print of a line appends the
// text tokens to msg; later copies print msg as it stands.
class LinePrinter {
 public:
  LinePrinter(ServerLine& line, int first) : line_(line), first_(first) {}
  void into(WindowRecord* w, int colour, int indent, bool beepRequest) {
    line_.currwin = w;
    line_.uc = colour;
    line_.mw = 0;
    line_.tab = indent;
    line_.beep = beepRequest;
    printinfo(line_, built_ ? -1 : first_);
    built_ = true;
  }

 private:
  ServerLine& line_;
  int first_;
  bool built_ = false;
};

void privateText(ServerLine& line, WindowRecord* w, int indent) {
  line.uc = kNormal;
  line.mw = 0;
  line.tab = indent;
  line.beep = true;
  line.DoHL = true;
  line.currwin = w;
}

// A query window for the sender, opened by private text that nothing else
// took. The event runs first: a halt keeps the window closed.
void newQuery(ServerLine& line) {
  if (!eventCarriesOn(line, "ON TEXT")) return;
  // A sender that cannot name a query window (a broken prefix) is shown in
  // the status window rather than opening a window of another kind.
  const bool nameable = !line.sender().empty() && kindForName(line.sender()) == WindowKind::Query;
  WindowRecord* w = nameable ? findhwnd(MakeNewWindow(line.sender())) : statusRecord();
  if (!w) {
    Pp(statwin, "*** ERROR: Unable to open Query Window", kError);
    return;
  }
  if (nameable) {
    if (opt.woq) Sendline(fmt::sprintf("WHOIS %s\n", line.sender()), 1);
    eventsound(opt.boq, EventSound::Query);
  }
  privateText(line, w, 2);
  line.msg = fmt::sprintf("<%s>", line.sender());
  stamp(line.msg, line);
  printinfo(line, 3);
}

// Text from a user to a server mask ("$*.net"): shown like a wallop.
void serverMaskText(ServerLine& line, WindowRecord* w) {
  line.currwin = w ? w : statusRecord();
  line.uc = kAction;
  line.beep = true;
  line.mw = 0;
  line.tab = 3;
  line.BBlank = line.ABlank = true;
  line.msg = fmt::sprintf("[%s]", line.sender());
  stamp(line.msg, line);
  printinfo(line, 3);
  raiseEvent(line, "ON TEXT");
}

void channelText(ServerLine& line, WindowRecord* w) {
  line.currwin = w;
  line.uc = kNormal;
  line.beep = true;
  line.mw = 0;
  line.tab = 3;
  line.DoHL = true;
  // Text for the channel's ops (or voiced nicks) says so. Put together by
  // hand: formatting cost as much as the rest of the handler, on every line.
  line.msg.assign("<").append(line.sender());
  if (statusPrefixLength(line.target())) line.msg.append(":").append(line.target());
  line.msg.append(">");
  stamp(line.msg, line);
  printinfo(line, 3);
  raiseEvent(line, "ON TEXT");
}

// A notice to a channel: to the active window first when asked, then to the
// channel (or the status window for a server-mask channel).
void channelNotice(ServerLine& line, WindowRecord* w) {
  eventsound(opt.bon, EventSound::Notice);
  compose(line.msg, "-", line.sender(), ":", line.target(), "-");
  stamp(line.msg, line);
  LinePrinter printer(line, 3);
  WindowRecord* active = activeWindow();
  const bool copied = opt.snotaw && isConversation(active);
  if (copied) printer.into(active, kNotice, 2, false);
  if (!copied || active != w) printer.into(w, kNotice, 2, true);
  raiseEvent(line, "ON NOTICE");
}

void privateNoticePrefix(ServerLine& line) {
  compose(line.msg, "-", line.sender(), "-");
  stamp(line.msg, line);
}

// A DCC offer sent as a notice: the status window, with the offer's sound.
void dccNotice(ServerLine& line) {
  privateNoticePrefix(line);
  const std::string& text = line.text();
  if (text.starts_with("DCC Send "))
    eventsound(opt.bos, EventSound::Send);
  else if (text.starts_with("DCC Chat "))
    eventsound(opt.boq, EventSound::Query);
  else
    eventsound(opt.bon, EventSound::Notice);
  LinePrinter(line, 3).into(statusRecord(), kNotice, 2, true);
  raiseEvent(line, "ON NOTICE");
}

// A private notice from a server or a user (not a DCC offer).
void privateNotice(ServerLine& line, bool fromServer) {
  if (fromServer && !eventCarriesOn(line, "ON SNOTICE")) return;
  privateNoticePrefix(line);
  bool beepRequest = false;
  if (opt.bon == 1 || opt.bon == 2)
    eventsound(opt.bon, EventSound::Notice);
  else
    beepRequest = true;
  LinePrinter printer(line, 3);
  WindowRecord* active = activeWindow();
  WindowRecord* copy = opt.snotaw && isConversation(active) ? active : nullptr;
  if (copy) printer.into(copy, kNotice, 2, false);
  if (fromServer) {
    printer.into(statusRecord(), kNotice, 2, beepRequest);
    return;
  }
  // A user notice goes where the sender is: the active channel, else every
  // channel we share, else the status window.
  std::vector<WindowRecord*> targets;
  if (active && active->kind == WindowKind::Channel &&
      user(line.sender(), active, kNickStatus) > 0) {
    targets.push_back(active);
  } else {
    for (const auto& rec : szch)
      if (rec->handle && rec->kind == WindowKind::Channel &&
          user(line.sender(), rec.get(), kNickStatus) > 0)
        targets.push_back(rec.get());
  }
  if (targets.empty()) targets.push_back(statusRecord());
  for (WindowRecord* w : targets)
    if (w != copy) printer.into(w, kNotice, 2, beepRequest);
  raiseEvent(line, "ON NOTICE");
}

// Auto-join follows an invitation only for one plain channel name: a blank,
// comma or control byte would let the inviter add other channels or commands
// to our JOIN line.
bool joinableInvite(std::string_view channel) {
  if (channel.size() > kMaxInviteChannel || !chanprefix(channel)) return false;
  for (unsigned char c : channel)
    if (c <= ' ' || c == ',' || c == 0x7f) return false;
  return true;
}

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// "[nick PING reply]: 5 secs" for an answer carrying our own send time.
std::string pingReply(const ServerLine& line, std::string_view reply) {
  std::string shown = fmt::sprintf("[%s PING reply]", line.sender());
  const std::size_t blank = reply.find(' ');
  if (blank == std::string_view::npos) return shown;
  const std::string_view rest = reply.substr(blank + 1);
  const long long sent = toNumber(rest);
  const long long now = std::time(nullptr);
  if (sent > 0 && sent <= now)
    shown += fmt::sprintf(": %ld secs", static_cast<long>(now - sent));
  else if (!rest.empty())
    shown += fmt::sprintf(": %s", rest);
  return shown;
}

std::string ctcpReply(const ServerLine& line, std::string_view reply) {
  if (startsWithIgnoreCase(reply, "PING")) return pingReply(line, reply);
  const std::string_view word = skipBlanks(reply);
  if (word.empty())
    return reply.empty() ? std::string() : fmt::sprintf("[%s %s]", line.sender(), reply);
  const std::size_t blank = word.find(' ');
  std::string shown = fmt::sprintf("[%s %s reply]", line.sender(), word.substr(0, blank));
  if (blank != std::string_view::npos) {
    const std::string_view rest = skipBlanks(word.substr(blank));
    if (!rest.empty()) shown += fmt::sprintf(": %s", rest);
  }
  return shown;
}

}  // namespace

bool remoteEvent(ServerLine& line, std::string_view name, EventKind kind) {
  return remotehooks::performevent(line, name, kind) != 0;
}

void eventsound(int option, EventSound which) {
  if (option == 1) {
    dobeeps(opt.times);
  } else if (option == 2) {
    switch (which) {
      case EventSound::Query:
        dowave(waves.query);
        break;
      case EventSound::Notice:
        dowave(waves.notice);
        break;
      case EventSound::Invite:
        dowave(waves.invite);
        break;
      case EventSound::Disconnect:
        dowave(waves.disconnect);
        break;
      case EventSound::Send:
        dowave(waves.send);
        break;
    }
  }
}

int dodmw(ServerLine& line, EventSound sound) {
  WindowRecord* w = exists(kMessageWindowName);
  if (!w) {
    w = findhwnd(MakeNewWindow(kMessageWindowName));
    if (w)
      eventsound(sound == EventSound::Query ? opt.boq : opt.bon, sound);
  }
  if (!w) {
    line.currwin = statusRecord();
    line.BBlank = line.ABlank = true;
    line.uc = kFeedback;
    line.msg = "*** ERROR: Unable to open Message Window";
    return 0;
  }
  line.currwin = w;
  return 1;
}

int douwho(const ServerLine& line) {
  return remotehooks::uwhoReplyBox(line.sender(), line.msg) ? 1 : 0;
}

void privmsg(ServerLine& line) {
  if (!line.tk.has(2)) return;
  listhooks::checknotify(1, line.sender());
  const std::string& target = line.target();
  const std::string_view channel = std::string_view(target).substr(statusPrefixLength(target));
  const bool toChannel = chanprefix(channel) != 0;
  WindowRecord* w = nullptr;
  if (toChannel) {
    w = channelWindow(channel);
    if (!w) return;
    recordAddress(line, w);
    if (ignored(line, "channel")) return;
  } else {
    if (!line.isCtcp()) addtabnick(line.sender());
    w = queryWindow(line.sender());
  }
  if (line.isCtcp()) {
    if (!ignored(line, "ctcp")) remotehooks::doctcp(line, w);
    return;
  }
  if (toChannel) {
    channelText(line, w);
  } else if (target.starts_with('$')) {
    serverMaskText(line, w);
  } else if (!ignored(line, "private")) {
    query(line, w);
  }
}

void query(ServerLine& line, WindowRecord* w) {
  if (w) {
    privateText(line, w, 2);
    compose(line.msg, "<", line.sender(), ">");
  } else if (opt.udmw) {
    if (!dodmw(line, EventSound::Query)) {
      printinfo(line, -1);
      return;
    }
    privateText(line, line.currwin, 2);
    line.msg = fmt::sprintf("*%s*", line.sender());
  } else if (WindowRecord* active = activeWindow();
             opt.sqaw && active && active->kind == WindowKind::Channel) {
    privateText(line, active, 2);
    line.uc = kNotice;
    line.msg = fmt::sprintf("*%s*", line.sender());
  } else {
    newQuery(line);
    return;
  }
  stamp(line.msg, line);
  printinfo(line, 3);
  raiseEvent(line, "ON TEXT");
}

void notice(ServerLine& line) {
  if (!line.tk.has(2)) return;
  // A notice with one parameter is text for us: give it our nick as target
  // so every later step sees the usual layout.
  if (!line.tk.has(3)) {
    line.tk.items.insert(line.tk.items.begin() + 2, nickname());
    if (line.tk.trailing) ++line.tk.trailing;
  }
  listhooks::checknotify(1, line.sender());
  const std::string& target = line.target();
  const std::string_view channel = std::string_view(target).substr(statusPrefixLength(target));
  if (chanprefix(channel)) {
    WindowRecord* w = channelWindow(channel);
    if (w)
      recordAddress(line, w);
    else if (target.find('.') != std::string::npos)
      w = statusRecord();
    else
      return;
    if (ignored(line, "notice")) return;
    if (line.isCtcp())
      ctcpnotice(line);
    else
      channelNotice(line, w);
    return;
  }
  if (ignored(line, "notice")) return;
  if (line.isCtcp()) {
    ctcpnotice(line);
    return;
  }
  const bool fromServer = line.fromServer();
  if (fromServer || !line.text().starts_with("DCC "))
    privateNotice(line, fromServer);
  else
    dccNotice(line);
}

void ctcpnotice(ServerLine& line) {
  std::string_view reply = line.text();
  if (line.isCtcp()) reply.remove_prefix(1);
  if (const std::size_t end = reply.rfind(kCtcp); end != std::string_view::npos)
    reply = reply.substr(0, end);
  const std::string shown = ctcpReply(line, reply);
  if (!eventCarriesOn(line, "ON CTCPREPLY")) return;
  line.msg = shown;
  if (line.msg.empty() || douwho(line)) return;
  Pp(statwin, line.msg, kError, {.mw = 0});
}

void unknownctcp(ServerLine& line) {
  std::string_view request = line.text();
  if (line.isCtcp()) request.remove_prefix(1);
  const std::size_t end = request.find(kCtcp);
  line.currwin = statusRecord();
  line.uc = kError;
  if (end == std::string_view::npos) {
    line.msg = fmt::sprintf("[%s %s]", line.sender(), request);
  } else {
    request = request.substr(0, end);
    const std::size_t blank = request.find(' ');
    line.msg = blank == std::string_view::npos
                   ? fmt::sprintf("[%s %s]", line.sender(), request)
                   : fmt::sprintf("[%s %s] %s", line.sender(), request.substr(0, blank),
                                  request.substr(blank + 1));
  }
  printinfo(line, -1);
}

void wallops(ServerLine& line) {
  if (!eventCarriesOn(line, "ON WALLOPS")) return;
  line.msg = fmt::sprintf("-%s-", line.sender());
  stamp(line.msg, line);
  line.currwin = statusRecord();
  line.BBlank = line.ABlank = true;
  line.mw = 0;
  line.uc = kAction;
  printinfo(line, 2);
}

void invite(ServerLine& line) {
  const std::string channel = line.text();
  listhooks::checknotify(1, line.sender());
  if (channel.empty() || channel[0] == '0' || channel.size() > kMaxInviteChannel ||
      ignored(line, "invite"))
    return;
  eventsound(opt.boi, EventSound::Invite);
  if (opt.sua && line.userhost)
    line.msg =
        fmt::sprintf("*** %s (%s) invites you to join %s", line.sender(), *line.userhost, channel);
  else
    line.msg = fmt::sprintf("*** %s invites you to join %s", line.sender(), channel);
  line.currwin = statusRecord();
  WindowRecord* active = activeWindow();
  if (opt.siaw && active &&
      (active->kind == WindowKind::Channel ||
       (active->kind == WindowKind::Query && !active->name.starts_with("Serving "))))
    line.currwin = active;
  stamp(line.msg, line);
  line.mw = 0;
  line.BBlank = line.ABlank = true;
  line.uc = kInfo;
  printinfo(line, -1);
  if (!eventCarriesOn(line, "ON INVITE")) return;
  if (opt.ajcoi && joinableInvite(channel)) {
    Sendline(fmt::sprintf("JOIN %s\n", channel), 1);
    chinv = channel;
  } else {
    chinv.clear();
  }
}

void ping(ServerLine& line) {
  // The server drops clients that answer late, so the PONG skips the queue.
  Sendline(line.tk.has(1) ? fmt::sprintf("PONG :%s\n", line.tk[1]) : std::string("PONG\n"), 0);
  Pp(statwin, "PING? PONG!", kInfo);
}

void pong(ServerLine& line) {
  if (floodpause) {
    PongReturned();
    return;
  }
  Pp(statwin, fmt::sprintf("*** PONG from %s", line.sender()), kFeedback);
}

}  // namespace quib
