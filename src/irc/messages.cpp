#include "irc/messages.h"

#include <fmt/printf.h>

#include <ctime>
#include <vector>

#include "app/beeps.h"
#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/hooks.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "irc/recentnicks.h"
#include "net/connection.h"
#include "net/flood.h"
#include "net/sendline.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr char kCtcp = '\x01';

bool isCtcp(std::string_view text) {
  return !text.empty() && text[0] == kCtcp;
}

const std::string& nickname() {
  return szNickName[wnick];
}

bool ignored(std::string_view kind) {
  return opt.ignore && ignoring(kind);
}

// Remote event definitions only hear of events while they listen.
bool eventCarriesOn(std::string_view name) {
  return !opt.lfe || remoteEvent(name, 1);
}

void raiseEvent(std::string_view name) {
  if (opt.lfe) remoteEvent(name, 1);
}

void stamp() {
  if (opt.tse) timestamp(msg);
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
void recordAddress(WindowRecord* channel) {
  if (opt.mil && userhost && channel->kind == WindowKind::Channel &&
      user(tk[0], channel, kNickStatus) > 0)
    addnick(tk[0], *userhost, 0);
}

// Prints the line being built into w. The first print of a line appends the
// text tokens to msg; later copies print msg as it stands.
class LinePrinter {
 public:
  explicit LinePrinter(int first) : first_(first) {}
  void into(WindowRecord* w, int colour, int indent, int beepRequest) {
    currwin = w;
    uc = colour;
    mw = 0;
    tab = indent;
    beep = beepRequest;
    printinfo(built_ ? -1 : first_);
    built_ = true;
  }

 private:
  int first_;
  bool built_ = false;
};

void privateText(WindowRecord* w, int indent) {
  uc = kNormal;
  mw = 0;
  tab = indent;
  beep = 1;
  DoHL = 1;
  currwin = w;
}

// A query window for the sender, opened by private text that nothing else
// took. The event runs first: a halt keeps the window closed.
void newQuery() {
  if (!eventCarriesOn("ON TEXT")) return;
  // A sender that cannot name a query window (a broken prefix) is shown in
  // the status window rather than opening a window of another kind.
  const bool nameable = !tk[0].empty() && kindForName(tk[0]) == WindowKind::Query;
  WindowRecord* w = nameable ? findhwnd(MakeNewWindow(tk[0], 0)) : statusRecord();
  if (!w) {
    Pp(statwin, "*** ERROR: Unable to open Query Window", kError);
    return;
  }
  if (nameable) {
    if (opt.woq) Sendline(fmt::sprintf("WHOIS %s\n", tk[0]), 1);
    eventsound(opt.boq, EventSound::Query);
  }
  privateText(w, 2);
  msg = fmt::sprintf("<%s>", tk[0]);
  stamp();
  printinfo(3);
}

// Text from a user to a server mask ("$*.net"): shown like a wallop.
void serverMaskText(WindowRecord* w) {
  currwin = w ? w : statusRecord();
  uc = kAction;
  beep = 1;
  mw = 0;
  tab = 3;
  BBlank = ABlank = 1;
  msg = fmt::sprintf("[%s]", tk[0]);
  stamp();
  printinfo(3);
  raiseEvent("ON TEXT");
}

void channelText(WindowRecord* w) {
  currwin = w;
  uc = kNormal;
  beep = 1;
  mw = 0;
  tab = 3;
  DoHL = 1;
  msg = fmt::sprintf("<%s>", tk[0]);
  stamp();
  printinfo(3);
  raiseEvent("ON TEXT");
}

// A notice to a channel: to the active window first when asked, then to the
// channel (or the status window for a server-mask channel).
void channelNotice(WindowRecord* w) {
  eventsound(opt.bon, EventSound::Notice);
  msg = fmt::sprintf("-%s:%s-", tk[0], tk[2]);
  stamp();
  LinePrinter line(3);
  WindowRecord* active = activeWindow();
  const bool copied = opt.snotaw && isConversation(active);
  if (copied) line.into(active, kNotice, 2, 0);
  if (!copied || active != w) line.into(w, kNotice, 2, 1);
  raiseEvent("ON NOTICE");
}

void privateNoticePrefix() {
  msg = fmt::sprintf("-%s-", tk[0]);
  stamp();
}

// A DCC offer sent as a notice: the status window, with the offer's sound.
void dccNotice() {
  privateNoticePrefix();
  const std::string& text = tk[3];
  if (text.starts_with("DCC Send "))
    eventsound(opt.bos, EventSound::Send);
  else if (text.starts_with("DCC Chat "))
    eventsound(opt.boq, EventSound::Query);
  else
    eventsound(opt.bon, EventSound::Notice);
  LinePrinter(3).into(statusRecord(), kNotice, 2, 1);
  raiseEvent("ON NOTICE");
}

// A private notice from a server or a user (not a DCC offer).
void privateNotice(bool fromServer) {
  if (fromServer && !eventCarriesOn("ON SNOTICE")) return;
  privateNoticePrefix();
  int beepRequest = 0;
  if (opt.bon == 1 || opt.bon == 2)
    eventsound(opt.bon, EventSound::Notice);
  else
    beepRequest = 1;
  LinePrinter line(3);
  WindowRecord* active = activeWindow();
  WindowRecord* copy = opt.snotaw && isConversation(active) ? active : nullptr;
  if (copy) line.into(copy, kNotice, 2, 0);
  if (fromServer) {
    line.into(statusRecord(), kNotice, 2, beepRequest);
    return;
  }
  // A user notice goes where the sender is: the active channel, else every
  // channel we share, else the status window.
  std::vector<WindowRecord*> targets;
  if (active && active->kind == WindowKind::Channel && user(tk[0], active, kNickStatus) > 0) {
    targets.push_back(active);
  } else {
    for (const auto& rec : szch)
      if (rec->handle && rec->kind == WindowKind::Channel &&
          user(tk[0], rec.get(), kNickStatus) > 0)
        targets.push_back(rec.get());
  }
  if (targets.empty()) targets.push_back(statusRecord());
  for (WindowRecord* w : targets)
    if (w != copy) line.into(w, kNotice, 2, beepRequest);
  raiseEvent("ON NOTICE");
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
std::string pingReply(std::string_view reply) {
  std::string line = fmt::sprintf("[%s PING reply]", tk[0]);
  const std::size_t blank = reply.find(' ');
  if (blank == std::string_view::npos) return line;
  const std::string_view rest = reply.substr(blank + 1);
  const long long sent = toNumber(rest);
  const long long now = std::time(nullptr);
  if (sent > 0 && sent <= now)
    line += fmt::sprintf(": %ld secs", static_cast<long>(now - sent));
  else if (!rest.empty())
    line += fmt::sprintf(": %s", rest);
  return line;
}

std::string ctcpReply(std::string_view reply) {
  if (startsWithIgnoreCase(reply, "PING")) return pingReply(reply);
  const std::string_view word = skipBlanks(reply);
  if (word.empty()) return reply.empty() ? std::string() : fmt::sprintf("[%s %s]", tk[0], reply);
  const std::size_t blank = word.find(' ');
  std::string line = fmt::sprintf("[%s %s reply]", tk[0], word.substr(0, blank));
  if (blank != std::string_view::npos) {
    const std::string_view rest = skipBlanks(word.substr(blank));
    if (!rest.empty()) line += fmt::sprintf(": %s", rest);
  }
  return line;
}

}  // namespace

bool remoteEvent(std::string_view name, int kind) {
  return performevent(name, kind) != 0;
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

int dodmw(int kind) {
  WindowRecord* w = exists(kMessageWindowName);
  if (!w) {
    w = findhwnd(MakeNewWindow(kMessageWindowName, 0));
    if (w)
      eventsound(kind == 0 ? opt.boq : opt.bon, kind == 0 ? EventSound::Query : EventSound::Notice);
  }
  if (!w) {
    currwin = statusRecord();
    BBlank = ABlank = 1;
    uc = kFeedback;
    msg = "*** ERROR: Unable to open Message Window";
    return 0;
  }
  currwin = w;
  return 1;
}

int douwho() {
  return uwhoReplyBox(tk[0], msg) ? 1 : 0;
}

void privmsg() {
  if (!tk.has(2)) return;
  checknotify(1, tk[0]);
  const std::string& target = tk[2];
  const std::string& body = tk[3];
  const bool toChannel = chanprefix(target) != 0;
  WindowRecord* w = nullptr;
  if (toChannel) {
    w = channelWindow(target);
    if (!w) return;
    recordAddress(w);
    if (ignored("channel")) return;
  } else {
    if (!isCtcp(body)) addtabnick(tk[0]);
    w = queryWindow(tk[0]);
  }
  if (isCtcp(body)) {
    if (!ignored("ctcp")) doctcp(w);
    return;
  }
  if (toChannel) {
    channelText(w);
  } else if (target.starts_with('$')) {
    serverMaskText(w);
  } else if (!ignored("private")) {
    query(w);
  }
}

void query(WindowRecord* w) {
  if (w) {
    privateText(w, 2);
    msg = fmt::sprintf("<%s>", tk[0]);
  } else if (opt.udmw) {
    if (!dodmw(0)) {
      printinfo(-1);
      return;
    }
    privateText(currwin, 2);
    msg = fmt::sprintf("*%s*", tk[0]);
  } else if (WindowRecord* active = activeWindow();
             opt.sqaw && active && active->kind == WindowKind::Channel) {
    privateText(active, 2);
    uc = kNotice;
    msg = fmt::sprintf("*%s*", tk[0]);
  } else {
    newQuery();
    return;
  }
  stamp();
  printinfo(3);
  raiseEvent("ON TEXT");
}

void notice() {
  if (!tk.has(2)) return;
  // A notice with one parameter is text for us: give it our nick as target
  // so every later step sees the usual layout.
  if (!tk.has(3)) {
    tk.items.insert(tk.items.begin() + 2, nickname());
    if (tk.trailing) ++tk.trailing;
  }
  checknotify(1, tk[0]);
  const std::string& target = tk[2];
  if (chanprefix(target)) {
    WindowRecord* w = channelWindow(target);
    if (w)
      recordAddress(w);
    else if (target.find('.') != std::string::npos)
      w = statusRecord();
    else
      return;
    if (ignored("notice")) return;
    if (isCtcp(tk[3]))
      ctcpnotice();
    else
      channelNotice(w);
    return;
  }
  if (ignored("notice")) return;
  if (isCtcp(tk[3])) {
    ctcpnotice();
    return;
  }
  const bool fromServer = tk[0].find('.') != std::string::npos;
  if (fromServer || !tk[3].starts_with("DCC "))
    privateNotice(fromServer);
  else
    dccNotice();
}

void ctcpnotice() {
  std::string_view reply = tk[3];
  if (isCtcp(reply)) reply.remove_prefix(1);
  if (const std::size_t end = reply.rfind(kCtcp); end != std::string_view::npos)
    reply = reply.substr(0, end);
  const std::string shown = ctcpReply(reply);
  if (!eventCarriesOn("ON CTCPREPLY")) return;
  msg = shown;
  if (msg.empty() || douwho()) return;
  Pp(statwin, msg, kError, {.mw = 0});
}

void unknownctcp() {
  std::string_view request = tk[3];
  if (isCtcp(request)) request.remove_prefix(1);
  const std::size_t end = request.find(kCtcp);
  currwin = statusRecord();
  uc = kError;
  if (end == std::string_view::npos) {
    msg = fmt::sprintf("[%s %s]", tk[0], request);
  } else {
    request = request.substr(0, end);
    const std::size_t blank = request.find(' ');
    msg = blank == std::string_view::npos
              ? fmt::sprintf("[%s %s]", tk[0], request)
              : fmt::sprintf("[%s %s] %s", tk[0], request.substr(0, blank),
                             request.substr(blank + 1));
  }
  printinfo(-1);
}

void wallops() {
  if (!eventCarriesOn("ON WALLOPS")) return;
  msg = fmt::sprintf("-%s-", tk[0]);
  stamp();
  currwin = statusRecord();
  BBlank = ABlank = 1;
  mw = 0;
  uc = kAction;
  printinfo(2);
}

void invite() {
  const std::string channel = tk[3];
  checknotify(1, tk[0]);
  if (channel.empty() || channel[0] == '0' || channel.size() > kMaxInviteChannel ||
      ignored("invite"))
    return;
  eventsound(opt.boi, EventSound::Invite);
  if (opt.sua && userhost)
    msg = fmt::sprintf("*** %s (%s) invites you to join %s", tk[0], *userhost, channel);
  else
    msg = fmt::sprintf("*** %s invites you to join %s", tk[0], channel);
  currwin = statusRecord();
  WindowRecord* active = activeWindow();
  if (opt.siaw && active &&
      (active->kind == WindowKind::Channel ||
       (active->kind == WindowKind::Query && !active->name.starts_with("Serving "))))
    currwin = active;
  stamp();
  mw = 0;
  BBlank = ABlank = 1;
  uc = kInfo;
  printinfo(-1);
  if (!eventCarriesOn("ON INVITE")) return;
  if (opt.ajcoi && joinableInvite(channel)) {
    Sendline(fmt::sprintf("JOIN %s\n", channel), 1);
    chinv = channel;
  } else {
    chinv.clear();
  }
}

void ping() {
  // The server drops clients that answer late, so the PONG skips the queue.
  Sendline(tk.has(1) ? fmt::sprintf("PONG :%s\n", tk[1]) : std::string("PONG\n"), 0);
  Pp(statwin, "PING? PONG!", kInfo);
}

void pong() {
  if (floodpause) {
    PongReturned();
    return;
  }
  Pp(statwin, fmt::sprintf("*** PONG from %s", tk[0]), kFeedback);
}

}  // namespace quib
