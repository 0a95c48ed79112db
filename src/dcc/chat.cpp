// DCC chats: offers, requests, the connection and its lines.
#include "dcc/chat.h"

#include <fmt/printf.h>

#include <ctime>
#include <utility>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/checks.h"
#include "dcc/dialogs.h"
#include "dcc/fileserver.h"
#include "dcc/nickhistory.h"
#include "dcc/offer.h"
#include "net/address.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/sendline.h"
#include "net/socket.h"
#include "remote/ctcp.h"
#include "remote/dispatch.h"
#include "remote/events.h"
#include "util/text.h"

namespace quib {

std::list<std::unique_ptr<ChatSession>> szcs;
ChatSession* csi = nullptr;


namespace {

constexpr std::size_t kMostLine = 650;  // a longer line is cut after 651 characters
constexpr std::size_t kMostRead = 700;
constexpr int kMostChatsWithNick = 3;

long long now() { return std::time(nullptr); }

bool closesOnEnd(const ChatSession* rec) { return opt.accw || rec->fromRemote; }

void chatprint(const ChatSession* rec, std::string_view text, int colour,
               const PrintControls& controls = {}) {
  Print(rec->window, text, colour, controls);
}

// Clears the window's input line and turns it on or off.
void EnableChatEB(const ChatSession* rec, bool on) {
  if (!rec->window) return;
  ws().setInputText(rec->window, "");
  ws().enableInput(rec->window, on);
}

void DoChatBeep(const ChatSession* rec) {
  if (opt.bcc && !rec->fromRemote && !BeepTimer) dobeeps(opt.times);
}

// Unregisters and closes the socket, idles the record; without keep the
// record goes too.
void cinit(ChatSession* rec, bool keep) {
  netClose(rec->socket);
  rec->socket = NoSocket;
  rec->state = ChatState::Idle;
  rec->pendingLine.clear();
  if (keep) return;
  if (csi == rec) csi = nullptr;
  szcs.remove_if([rec](const auto& r) { return r.get() == rec; });
}

std::string chatname(const ChatSession* rec) {
  return fmt::sprintf(rec->fileServer ? "Serving %s" : "Chat with %s", rec->nick);
}

void DoChatCloseWindow(ChatSession* rec, std::string_view message) {
  Pp(statwin,
     fmt::sprintf(rec->fileServer ? "DCC Fileserver to %s: %s" : "DCC Chat with %s: %s", rec->nick,
                  message),
     kError);
  ChildClose(rec->window);
}

void DoConnectChat(ChatSession* rec) {
  rec->state = ChatState::Dialing;
  const auto address = literalAddress(rec->peerAddress);
  if (!address) return cwerr("Unable to inet_addr!", rec);
  rec->socket = netSocketFor(*address);
  if (rec->socket == NoSocket) return cwerr("Unable to create socket!", rec);
  ns().selectEvents(rec->socket, rec->window, dccmsg::ChatConnected, NetConnect);
  if (!netConnectTo(rec->socket, *address, rec->port)) cwerr("Unable to connect to client!", rec);
}

// The connection is open, whichever side made it.
void established(ChatSession* rec, bool accepted) {
  rec->lastActivity = now();
  rec->state = ChatState::Open;
  chatprint(rec, "DCC Chat connection established", kError);
  PrintSP(rec->window, kNormal);
  if (rec->window) ws().enableInput(rec->window, true);
  ns().selectEvents(rec->socket, rec->window, dccmsg::ChatSocket, NetRead | NetWrite | NetClose);
  const bool focused = Active && ws().activeChild() == rec->window;
  if (focused) ws().activate(rec->window);
  if (rec->fileServer) return serveopened(rec);
  if (!accepted && !focused) ws().beep();
  if (opt.lfe) chatevent(rec, "ON CHATOPEN");
  if (!accepted || !chatalive(rec) || rec->fromRemote) return;
  if (opt.boq == 1)
    dobeeps(opt.times);
  else if (opt.boq == 2)
    dowave(waves.query);
  else
    ws().beep();
}

void DoEstablishChat(ChatSession* rec) {
  std::uint32_t peer = 0;
  const int sock = netAccept(rec->socket, &peer);
  netShutdown(rec->socket, Shut::Both);
  netClose(rec->socket);
  rec->socket = sock;
  if (sock == NoSocket) return cwerr("Unable to allocate socket!", rec);
  // Whoever reaches a listening port first gets the chat: show who it was.
  rec->peerAddress = addressToDotted(peer);
  chatprint(rec, fmt::sprintf("Client: %s (%s)", rec->nick, rec->peerAddress), kNormal);
  established(rec, true);
}

// One complete line from the peer.
void PrintChat(ChatSession* rec) {
  const std::string line = std::exchange(rec->lineBuffer, {});
  if (rec->fileServer) {
    chatprint(rec, fmt::sprintf("<%s> %s", rec->nick, line), kNormal);
    if (!opt.lfe || chatevent(rec, "ON SERV", line)) dofcommand(rec, line);
    return;
  }
  std::string shown;
  int colour = kNormal;
  const int actionColour = opt.aap ? kAction : kNormal;
  if (startsWithIgnoreCase(line, "\x01" "ACTION ")) {
    shown = doctcpaction(rec->nick, line);
    colour = actionColour;
  } else if (startsWithIgnoreCase(line, "\x01" "SOUND ")) {
    const auto sound = doctcpsound(nullptr, rec->window, rec->nick, line);
    if (!sound) return;
    shown = sound->text;
    colour = sound->action ? actionColour : kNormal;
  } else {
    shown = fmt::sprintf("<%s> %s", rec->nick, line);
  }
  if (opt.tse) timestamp(shown);
  chatprint(rec, shown, colour, {.DoHL = true});
  const WindowRecord* w = findhwnd(rec->window);
  if (w && w->beeping && (!Active || ws().activeChild() != rec->window)) ws().beep();
  if (opt.lfe) chatevent(rec, "ON CHAT", line);
}

// Splits received bytes into lines; stops when a line's handling ended the
// chat.
void PushChatChars(std::string_view bytes, ChatSession* rec) {
  for (char c : bytes) {
    if (c == '\t' || c == '\r') continue;
    if (c == '\n') {
      PrintChat(rec);
    } else {
      rec->lineBuffer += c;
      if (rec->lineBuffer.size() > kMostLine) PrintChat(rec);
    }
    if (!chatalive(rec) || rec->state != ChatState::Open) return;
  }
}

void DoChatClose(ChatSession* rec) {
  // What came without a final line feed is still the peer's last line.
  if (!rec->lineBuffer.empty()) PrintChat(rec);
  if (!chatalive(rec)) return;
  if (opt.lfe) chatevent(rec, rec->fileServer ? "ON SERVCLOSE" : "ON CHATCLOSE");
  if (!chatalive(rec)) return;
  if (closesOnEnd(rec)) {
    DoChatBeep(rec);
    Pp(statwin,
       fmt::sprintf(rec->fileServer ? "DCC Fileserver to %s closed" : "DCC Chat with %s closed",
                    rec->nick),
       kError);
    ChildClose(rec->window);
    return;
  }
  PrintSP(rec->window, kNormal);
  chatprint(rec, "DCC session closed", kError);
  EnableChatEB(rec, false);
  cwerr("", rec);
}

void DoChatReceive(ChatSession* rec) {
  if (rec->state != ChatState::Open) return;
  rec->lastActivity = now();
  char buffer[kMostRead];
  const long got = netRecv(rec->socket, buffer, sizeof buffer);
  if (got == NetWouldBlock) return;
  if (got == 0) return DoChatClose(rec);
  if (got < 0) return cwerr("Error receiving data!", rec);
  PushChatChars(std::string_view(buffer, static_cast<std::size_t>(got)), rec);
}

// The socket has room again.
void DoChatSend(ChatSession* rec) {
  if (rec->state != ChatState::Open) return;
  if (rec->fileServer) return DoServeSend(rec);
  if (rec->pendingLine.empty()) return;
  const std::string line = std::exchange(rec->pendingLine, {});
  SendChat(rec->window, line);
}

// Accepts a request: the window opens, then the connect starts.
void DoAutoChat(ChatSession* rec) {
  rec->window = MakeNewWindow(chatname(rec));
  if (!rec->window) {
    Pp(statwin, "*** Unable to open DCC Chat window!", kError);
    return cinit(rec, false);
  }
  EnableChatEB(rec, false);
  chatprint(rec, "DCC Chat session", kInfo);
  PrintSP(rec->window, kNormal);
  chatprint(rec, fmt::sprintf("Client: %s (%s)", rec->nick, rec->peerAddress), kNormal);
  PrintSP(rec->window, kNormal);
  chatprint(rec, "Acknowledging chat request...", kError);
  rec->lastActivity = now();
  DoConnectChat(rec);
}

void DoChatConfirm(ChatSession* rec) {
  const Answer answer = askdccquestion("Quib DCC Chat",
                                       fmt::sprintf("Accept DCC Chat from:\n%s", rec->nick), opt.tod);
  if (!chatalive(rec) || rec->state != ChatState::AskPending) return;
  if (answer == Answer::Yes)
    DoAutoChat(rec);
  else
    cinit(rec, false);
}

int nextchatcalls = 0;

// The offer: a listening socket, then the notice and the CHAT message.
void DoInitiateChat(ChatSession* rec) {
  rec->socket = netSocket();
  if (rec->socket == NoSocket) return cwerr("Unable to create socket!", rec);
  if (!netBind(rec->socket, 0)) return cwerr("Unable to bind socket!", rec);
  const int port = netBoundPort(rec->socket);
  if (port <= 0) return cwerr("Unable to getsockname!", rec);
  rec->lastActivity = now();
  rec->state = ChatState::Listening;
  if (!netListen(rec->socket)) return cwerr("Unable to listen for connection!", rec);
  ns().selectEvents(rec->socket, rec->window, dccmsg::ChatAccept, NetAccept);
  Sendline(fmt::sprintf("NOTICE %s :DCC Chat (%s)\n", rec->nick, szsip), 0);
  Sendline(fmt::sprintf("PRIVMSG %s :\x01" "DCC CHAT chat %s %d\x01\n", rec->nick, dccNumber(sip),
                        port),
           0);
  chatprint(rec, "Waiting for acknowledgement...", kError);
}

}  // namespace

int chatevent(ChatSession* rec, std::string_view event, std::string_view line) {
  ChatSession* outer = std::exchange(csi, rec);
  SessionEvent session{rec->nick, std::string(line), {}, {}, rec->peerAddress};
  const int result = performsessionevent(event, session);
  csi = chatalive(outer) ? outer : nullptr;
  return result;
}

ChatSession* cval(Hwnd window) {
  if (!window) return nullptr;
  for (const auto& rec : szcs)
    if (rec->window == window) return rec.get();
  return nullptr;
}

ChatSession* csock(int sock) {
  if (sock == NoSocket) return nullptr;
  for (const auto& rec : szcs)
    if (rec->socket == sock) return rec.get();
  return nullptr;
}

bool chatalive(const ChatSession* rec) {
  if (!rec) return false;
  for (const auto& r : szcs)
    if (r.get() == rec) return true;
  return false;
}

bool sipok(const char* what) {
  if (sip) return true;
  Pp(statwin,
     ResolvingLocal ? std::string("*** Still attempting to resolve local host...")
                    : fmt::sprintf("*** Unable to resolve local host for %s", what),
     kInfo);
  return false;
}

bool chatActive(Hwnd window) {
  const ChatSession* rec = cval(window);
  return rec && rec->state != ChatState::Idle;
}

int DoDCCChat(std::string_view given, int mode, bool fromRemote) {
  if (!sip) return 0;
  std::string nick(given);
  if (nick.empty()) {
    if (fromRemote) return 0;
    nick = askdccnick("Send chat request to:");
    if (nick.empty()) return 0;
  }
  auto& rec = *szcs.emplace_back(std::make_unique<ChatSession>());
  rec.fromRemote = fromRemote;
  rec.nick = cutTo(nick, 99);
  rec.fileServer = mode == 2;
  rec.window =
      MakeNewWindow(chatname(&rec), rec.fileServer ? NewWindow::Quiet : NewWindow::OfferedChat);
  if (!rec.window) {
    cinit(&rec, false);
    Pp(statwin, "*** Unable to open DCC Chat window!", kError);
    ws().beep();
    return 0;
  }
  chatprint(&rec, chatname(&rec), kInfo);
  EnableChatEB(&rec, false);
  if (Active && ws().showState(rec.window) != ShowState::Minimized) ws().activate(rec.window);
  ChatSession* offered = &rec;
  DoInitiateChat(offered);
  return chatalive(offered) && offered->state == ChatState::Listening ? 1 : 0;
}

void dccchatrequest(std::string_view nick, const std::vector<std::string>& tokens) {
  if (opt.das == 2) {
    Pp(statwin, fmt::sprintf("*** Ignored DCC Chat request from %s", nick), kError);
    return;
  }
  ChatSession* takeover = nullptr;
  if (!isme(nick)) {
    int count = 0;
    for (const auto& rec : szcs) {
      if (!equalsIgnoreCase(rec->nick, nick)) continue;
      if (rec->state == ChatState::Listening && !rec->fileServer) {
        takeover = rec.get();
        break;
      }
      if (++count > kMostChatsWithNick) {
        Pp(statwin, fmt::sprintf("DCC Chat from %s rejected (max. chat sessions open)", nick),
           kError);
        return;
      }
    }
  }
  const auto offer = dcc::parsechatoffer(tokens);
  if (!offer || !dcc::offeraddressok(offer->address, offer->port, serverOnLoopback())) {
    Pp(statwin, fmt::sprintf("DCC Chat from %s rejected (invalid parameters)", nick), kError);
    return;
  }
  ChatSession* rec = takeover;
  if (!rec) rec = szcs.emplace_back(std::make_unique<ChatSession>()).get();
  rec->port = static_cast<std::uint16_t>(offer->port);
  rec->peerAddress = addressText(offer->address);
  rec->nick = cutTo(nick, 55);
  rec->state = takeover ? ChatState::TakeOver : ChatState::AskPending;
  ns().post(donextchat);
}

void donextchat() {
  if (nextchatcalls++) return;
  while (nextchatcalls > 0) {
    for (;;) {
      ChatSession* found = nullptr;
      for (const auto& rec : szcs)
        if (rec->state == ChatState::TakeOver || rec->state == ChatState::AskPending) {
          found = rec.get();
          break;
        }
      if (!found) break;
      if (found->state == ChatState::TakeOver) {
        netClose(found->socket);
        found->socket = NoSocket;
        chatprint(found, fmt::sprintf("Client: %s (%s)", found->nick, found->peerAddress), kNormal);
        DoConnectChat(found);
      } else if (opt.das == 1) {
        DoAutoChat(found);
      } else {
        DoChatConfirm(found);
      }
    }
    --nextchatcalls;
  }
}

int SendChat(Hwnd window, std::string_view text) {
  ChatSession* rec = cval(window);
  if (!rec) return 0;
  rec->lastActivity = now();
  if (rec->socket == NoSocket || rec->state != ChatState::Open) return 0;
  const long sent = netSend(rec->socket, text);
  if (sent == static_cast<long>(text.size())) return 1;
  if (rec->fileServer) return 0;
  if (sent >= 0 || sent == NetWouldBlock) {
    // The rest goes with the next writable event; a later line replaces it.
    rec->pendingLine = cutTo(text.substr(sent > 0 ? static_cast<std::size_t>(sent) : 0), kMostRead);
    return 0;
  }
  EnableChatEB(rec, false);
  cwerr("Error sending chat message!", rec);
  return 0;
}

Hwnd findchat(std::string_view nick, bool remote, bool* active) {
  *active = false;
  if (remote && chatalive(csi) && !csi->fileServer && equalsIgnoreCase(csi->nick, nick) &&
      csi->state != ChatState::Idle) {
    *active = csi->state == ChatState::Open;
    return csi->window;
  }
  ChatSession* first = nullptr;
  for (const auto& rec : szcs) {
    if (rec->fileServer || !rec->window || !equalsIgnoreCase(rec->nick, nick)) continue;
    if (rec->state == ChatState::Open) {
      *active = true;
      return rec->window;
    }
    if (!first) first = rec.get();
  }
  return first ? first->window : 0;
}

bool chatrecord(Hwnd window) { return cval(window) != nullptr; }

bool chatPartner(Hwnd window, std::string& nick) {
  const ChatSession* rec = cval(window);
  if (!rec) return false;
  nick = rec->nick;
  return true;
}

void cwerr(std::string_view message, ChatSession* rec) {
  DoChatBeep(rec);
  cinit(rec, true);
  if (message.empty()) return;
  if (closesOnEnd(rec))
    DoChatCloseWindow(rec, message);
  else
    chatprint(rec, message, kFeedback);
}

bool endchat(Hwnd window) {
  ChatSession* rec = cval(window);
  if (!rec) return false;
  rec->window = 0;
  cinit(rec, false);
  return true;
}

void chatmessage(Hwnd, int message, std::intptr_t sock, std::intptr_t word) {
  ChatSession* rec = csock(static_cast<int>(sock));
  if (!rec) {
    ws().beep();
    return;
  }
  const unsigned event = netEvent(word);
  const int error = netError(word);
  switch (message) {
    case dccmsg::ChatAccept:
      if (!error && rec->state == ChatState::Listening) DoEstablishChat(rec);
      break;
    case dccmsg::ChatConnected:
      if (rec->state != ChatState::Dialing) break;
      // A connect that fails is said, rather than leaving the window waiting.
      if (error) {
        cwerr("Unable to connect to client!", rec);
      } else {
        established(rec, false);
      }
      break;
    case dccmsg::ChatSocket:
      if (event == NetRead)
        DoChatReceive(rec);
      else if (event == NetWrite)
        DoChatSend(rec);
      else if (rec->state == ChatState::Open)
        DoChatClose(rec);
      break;
    default: break;
  }
}

void closeallchats() {
  for (auto it = szcs.begin(); it != szcs.end();) {
    ChatSession* rec = (it++)->get();
    if (rec->window)
      ChildClose(rec->window);
    else
      cinit(rec, false);
  }
}

void resetChats() {
  while (!szcs.empty()) cinit(szcs.front().get(), false);
  csi = nullptr;
  nextchatcalls = 0;
}

}  // namespace quib
