// Commands that talk to other people: messages, notices, actions, CTCP and
// wallops, and plain text typed in a conversation window.
#include <fmt/printf.h>

#include <ctime>

#include "app/print.h"
#include "config/options.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "script/commandhandlers.h"
#include "script/commandhooks.h"
#include "script/splitmessage.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kMaxOpsList = 600;
constexpr std::size_t kMaxOpsLine = 700;
constexpr std::string_view kActionStart = "\x01"
                                          "ACTION ";
constexpr std::string_view kCtcpEnd = "\x01";

// The words of an action, each after a blank: " waves hello".
std::string actionwords(const CommandCall& call, std::size_t first) {
  const std::string words = call.from(first);
  return words.empty() ? words : " " + words;
}

// The chat of "=nick" for msg and describe. The messages differ only in the
// command's name and prefix; answers the chat window, or 0 after the message.
Hwnd chattarget(const CommandCall& call, std::string_view nick, std::string_view prefix) {
  bool active = false;
  const Hwnd chat = findchat(nick, call.remote, &active);
  if (!chat)
    fail(here(call), fmt::sprintf("%s: No such nick in DCC Chat", prefix), kFeedback);
  else if (!active)
    fail(here(call), fmt::sprintf("%s: DCC Chat is not active", prefix), kFeedback);
  return active ? chat : 0;
}

// msg =nick text: the text over the chat; no server needed.
int msgchat(const CommandCall& call, std::string_view nick, std::size_t textAt) {
  if (nick.empty()) return fail(here(call), "*** /msg: No nick specified", kFeedback);
  const Hwnd chat = chattarget(call, nick, "*** /msg");
  if (!chat) return 0;
  const std::string said = call.from(textAt);
  if (said.empty()) return fail(here(call), "*** /msg: No message specified", kFeedback);
  SendChat(chat, said + "\n");
  if (call.show) echo(chat, owntext(said), kNormal);
  return 1;
}

// query nick: the nick's window, made when missing without being iconified.
WindowRecord* querywindow(const CommandCall& call, const std::string& nick) {
  if (WindowRecord* rec = exists(nick)) {
    if (!call.remote) bringtofront(rec->handle);
    return rec;
  }
  const Hwnd made = MakeNewWindow(nick, NewWindow::Shown);
  if (!made) {
    fail(statwin, "*** ERROR: Unable to open Query Window", kError);
    ws().beep();
  }
  return findhwnd(made);
}

}  // namespace

int domsgcommand(CommandCall& call) {
  const bool query = equalsIgnoreCase(call.word(0), "query");
  std::size_t at = 1;
  const bool bringForward = call.word(1) == "-s";
  if (bringForward) ++at;
  const std::string& target = call.word(at);
  if (target.empty()) return fail(here(call), "* /msg: No nick specified", kFeedback);
  if (target[0] == '=') return msgchat(call, std::string_view(target).substr(1), at + 1);
  const std::string said = call.from(at + 1);
  if (query && !chanprefix(target)) {
    if (!querywindow(call, target)) return 0;
    if (said.empty()) return 1;
  }
  if (!connected()) return notconnected();
  if (said.empty()) return fail(here(call), "*** /msg: No message specified", kFeedback);
  if (!sendsplit("PRIVMSG", target, said, "", "", call.remote ? 1 : 0) || !call.show) return 1;
  if (WindowRecord* rec = exists(target)) {
    if ((query || bringForward) && !call.remote) bringtofront(rec->handle);
    echo(rec->handle, owntext(said), owncolour(), 3);
  } else {
    echo(here(call), fmt::sprintf("-> *%s* %s", target, said), owncolour(), 3);
  }
  return 1;
}

int donoticecommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string& target = call.word(1);
  if (target.empty()) return fail(here(call), "* /notice: No nick specified", kFeedback);
  const std::string said = call.from(2);
  if (said.empty()) return fail(here(call), "* /notice: No message specified", kFeedback);
  if (sendsplit("NOTICE", target, said, "", "", call.remote ? 1 : 0) && call.show)
    echo(here(call), fmt::sprintf("-> -%s- %s", target, said), owncolour(), 3);
  return 1;
}

int dosaycommand(CommandCall& call) {
  const std::string said = call.from(1);
  if (said.empty()) return fail(here(call), "* /say: No message specified", kFeedback);
  return donormalmessage(call.window, said, call.remote);
}

int domecommand(CommandCall& call) {
  WindowRecord* rec = findhwnd(call.window);
  const std::string words = actionwords(call, 1);
  if (ischatwindow(rec)) {
    // " x" is the shortest action worth sending.
    if (!chatrecord(rec->handle) || words.size() < 2) return 0;
    SendChat(rec->handle, fmt::sprintf("\x01"
                                       "ACTION%s\x01\n",
                                       words));
    if (call.show) echo(rec->handle, fmt::sprintf("* %s%s", currentnick(), words), actioncolour());
    return 1;
  }
  if (!connected()) return notconnected();
  if (rec && isMessageWindow(rec))
    return fail(rec->handle, "* /me: You must use /msg in this window", kInfo);
  if (words.empty()) return fail(here(call), "* /me: No message specified", kFeedback);
  if (!rec || (rec->kind != WindowKind::Channel && rec->kind != WindowKind::Query))
    return fail(statwin, "* /me: Can't use /me in this window", kFeedback);
  if (sendsplit("PRIVMSG", rec->name, call.from(1), kActionStart, kCtcpEnd, call.remote ? 1 : 0) &&
      call.show)
    echo(rec->handle, fmt::sprintf("* %s%s", currentnick(), words), actioncolour());
  return 1;
}

int dodescribecommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string& target = call.word(1);
  if (target.empty() || target == "=")
    return fail(here(call), "* /describe: No nick specified", kFeedback);
  const std::string said = call.from(2);
  if (said.empty()) return fail(here(call), "* /describe: No message specified", kFeedback);
  if (target[0] == '=') {
    const Hwnd chat = chattarget(call, std::string_view(target).substr(1), "* /describe");
    if (!chat) return 0;
    const std::string words = actionwords(call, 2);
    if (words.size() < 2) return 0;
    SendChat(chat, fmt::sprintf("\x01"
                                "ACTION%s\x01\n",
                                words));
    if (call.show) echo(chat, fmt::sprintf("* %s%s", currentnick(), words), actioncolour());
    return 1;
  }
  if (!sendsplit("PRIVMSG", target, said, kActionStart, kCtcpEnd, call.remote ? 1 : 0) ||
      !call.show)
    return 1;
  if (WindowRecord* rec = channelWindow(target))
    echo(rec->handle, fmt::sprintf("* %s %s", currentnick(), said), actioncolour());
  else
    echo(here(call), fmt::sprintf("-> *%s* %s", target, said), actioncolour());
  return 1;
}

int doamecommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const bool action = equalsIgnoreCase(call.word(0), "ame");
  const std::string said = call.from(1);
  // An empty PRIVMSG is only an error reply from the server.
  if (said.empty())
    return fail(here(call), fmt::sprintf("* /%s: No message specified", toLower(call.word(0))),
                kFeedback);
  bool any = false;
  for (const auto& rec : szch) {
    if (rec->kind != WindowKind::Channel) continue;
    any = true;
    if (action) {
      if (sendsplit("PRIVMSG", rec->name, said, kActionStart, kCtcpEnd, call.remote ? 1 : 0) &&
          call.show)
        echo(rec->handle, fmt::sprintf("* %s %s", currentnick(), said), actioncolour());
    } else {
      if (sendsplit("PRIVMSG", rec->name, said, "", "", call.remote ? 1 : 0) && call.show)
        echo(rec->handle, owntext(said), actioncolour());
    }
  }
  if (!any) fail(here(call), "* /ame: You're not on a channel", kFeedback);
  return 1;
}

int doomsgcommand(CommandCall& call) {
  const std::string name = toLower(call.word(0));
  const bool named = chanprefix(call.word(1));
  const std::string said = cutTo(call.from(named ? 2 : 1), kMaxOpsLine);
  if (said.empty())
    return fail(here(call), fmt::sprintf("* /%s: insufficient parameters", name), kFeedback);
  if (!connected()) return notconnected();
  WindowRecord* rec = named ? channelWindow(call.word(1)) : findhwnd(call.window);
  if (!rec || rec->kind != WindowKind::Channel)
    return fail(here(call), "* You are not on a channel", kFeedback);
  const ChannelNicks nicks = channelNicks(rec);
  if (nicks.empty()) return 0;
  if (user(currentnick(), rec, kNickStatus) != kStatusOp)
    return fail(here(call), "* You must have Op status!", kFeedback);
  std::string ops;
  for (const ChannelNick n : nicks) {
    if (ops.size() > kMaxOpsList) break;
    if (n.status != kStatusOp || equalsIgnoreCase(n.nick, currentnick())) continue;
    if (!ops.empty()) ops += ',';
    ops += n.nick;
  }
  const std::string line = fmt::sprintf("%s %s :", name == "omsg" ? "PRIVMSG" : "NOTICE", ops);
  if (ops.empty() || line.size() + call.word(1).size() >= kMaxOpsLine)
    return fail(here(call), "* No other Ops on this channel", kFeedback);
  send(call, line + said + "\n");
  if (call.show) echo(here(call), fmt::sprintf("-> Ops on %s: %s", rec->name, said), owncolour());
  return 1;
}

int doctcpcommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string& nick = call.word(1);
  const std::string& request = call.word(2);
  if (request.empty()) return fail(statwin, "* /ctcp: insufficient parameters", kError);
  if (equalsIgnoreCase(request, "dcc"))
    return fail(here(call), "* /ctcp: Use /dcc <command> <parameters>", kInfo);
  std::string shown = "PING";
  if (equalsIgnoreCase(request, "ping")) {
    send(call, fmt::sprintf("PRIVMSG %s :\x01PING %ld\x01\n", nick,
                            static_cast<long>(std::time(nullptr))));
  } else {
    std::string upper;
    for (char c : request) upper += upperAscii(c);
    const std::string rest = call.from(3);
    shown = rest.empty() ? upper : upper + " " + rest;
    send(call, fmt::sprintf("PRIVMSG %s :\x01%s\x01\n", nick, shown));
  }
  if (call.show) echo(here(call), fmt::sprintf("-> [%s] %s", nick, shown), kError);
  return 1;
}

int dowallopscommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string said = call.from(1);
  if (said.empty())
    return fail(here(call), fmt::sprintf("/%s: insufficient parameters", toLower(call.word(0))),
                kFeedback);
  send(call, fmt::sprintf("%s :%s\n", call.word(0), said));
  return 1;
}

int donormalmessage(Hwnd window, std::string_view said, bool remote) {
  if (said.empty()) return 0;
  WindowRecord* rec = findhwnd(window);
  if (!rec || (rec->kind != WindowKind::Channel && rec->kind != WindowKind::Query))
    return fail(statwin,
                connected() ? "*** You're not on a channel" : "*** Not connected to server",
                kFeedback);
  if (ischatwindow(rec)) {
    if (!chatrecord(rec->handle))
      return fail(rec->handle, "*** Invalid DCC Chat window", kFeedback);
    SendChat(rec->handle, fmt::sprintf("%s\n", said));
    echo(rec->handle, owntext(said), kNormal);
    return 1;
  }
  if (!connected()) return notconnected();
  if (isMessageWindow(rec)) return fail(rec->handle, "*** You must use /msg in this window", kInfo);
  if (!sendsplit("PRIVMSG", rec->name, said, "", "", remote ? 1 : 0)) return 1;
  echo(rec->handle, owntext(said), owncolour());
  if (opt.caok && away) {
    Sendline("AWAY\n", remote ? 1 : 0);
    away = false;
  }
  return 1;
}

}  // namespace quib
