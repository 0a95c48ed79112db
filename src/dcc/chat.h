#pragma once
// DCC chats: offering one, the rules for requests from others, the direct
// connection and the lines it carries, and how a chat ends. The file server
// runs over the same record and connection. Main thread only.

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "dcc/servedfolder.h"

namespace quib {

enum class ChatState {
  Idle = 0,        // no connection: finished, failed or not started
  Listening = 1,   // our offer went out; waiting for the peer
  Dialing = 2,     // connecting to the peer's offer
  Open = 3,        // connected: lines go both ways
  TakeOver = 4,    // the peer offered while our offer to them listened
  AskPending = 5,  // a request waits for the user or the auto-accept rule
};

struct ChatSession {
  Hwnd window = 0;  // none while a request is pending
  std::string lineBuffer;  // received since the last line end
  std::string nick;
  std::string peerAddress;  // dotted
  ChatState state = ChatState::Idle;
  std::uint16_t port = 0;  // the peer's, for requests received
  bool fromRemote = false;  // started by a remote definition: never asks, never beeps
  std::string pendingLine;  // what a full socket did not take yet
  bool fileServer = false;
  ServedFolder served;  // the file server's side of the record
  long long lastActivity = std::time(nullptr);
  int socket = -1;
};

// Every chat and file-server record, oldest first.
extern std::list<std::unique_ptr<ChatSession>> szcs;
// The record the running chat event concerns; null otherwise.
extern ChatSession* csi;

ChatSession* cval(Hwnd window);
ChatSession* csock(int sock);
bool chatalive(const ChatSession* rec);
// The chat or file server of the window is offered, connecting or
// connected.
bool chatActive(Hwnd window);

// An offer carries the local address: without it none can be made, and
// the status window says why (what: "DCC Chat", "DCC Send", "Fileserver").
bool sipok(const char* what);

// Offers a chat (mode 0) or a file server (mode 2) to nick; the offer
// dialog asks for the nick when it is empty and the user started it.
// Answers 1 when the offer went out.
int DoDCCChat(std::string_view nick, int mode, bool fromRemote);
// A CHAT request from nick: the request's tokens (dcc/offer.h).
void dccchatrequest(std::string_view nick, const std::vector<std::string>& tokens);
// Works through the pending requests; posted so that no dialog opens from
// inside a server line's handling.
void donextchat();

// Raises an event about the record (csi is the record meanwhile); nonzero:
// go on with the default handling.
int chatevent(ChatSession* rec, std::string_view event, std::string_view line = {});

// Sends one line (ending in a line feed) over the window's chat; 1 when it
// went whole. A line that meets a full socket goes at the next chance.
int SendChat(Hwnd window, std::string_view text);
// The window of the chat with nick: in a remote evaluation the chat that
// raised the event first, else the first connected one, else the first.
// active: that chat is connected.
Hwnd findchat(std::string_view nick, bool remote, bool* active);
bool chatrecord(Hwnd window);
bool chatPartner(Hwnd window, std::string& nick);

// Ends the connection with a message: in the window, or in the status
// window with the window closed when chats close on their end.
void cwerr(std::string_view message, ChatSession* rec);
// The window of a chat or file server is closing: ends the session; false
// when it had none.
bool endchat(Hwnd window);
// Socket events of chats and file servers (child messages).
void chatmessage(Hwnd window, int message, std::intptr_t sock, std::intptr_t word);
// Closes every chat and file-server window.
void closeallchats();
void resetChats();

namespace dccmsg {
inline constexpr int ChatConnected = 1052, ChatSocket = 1053, ChatAccept = 1054;
}

}  // namespace quib
