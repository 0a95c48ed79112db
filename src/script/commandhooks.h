#pragma once
// What the built-in commands ask of subsystems that are not built yet. Each
// hook does nothing, or answers "nothing there", until its owner arrives;
// the owner then replaces it with the real function and removes it from
// here.

#include <string>
#include <string_view>

#include "app/windowservices.h"
#include "remote/masks.h"  // donickaddr
#include "remote/uwho.h"   // InUwho, clearuwho, setuwhonick

namespace quib {

// DCC chats. Owner: DCC chat.
// The window of the chat with that nick (in a remote evaluation the chat
// that raised the event first); 0 when there is none. active: the chat is in
// the chatting state.
inline Hwnd findchat(std::string_view /*nick*/, bool /*remote*/, bool* active) {
  *active = false;
  return 0;
}
// Whether a chat or file-server window has its session record.
inline bool chatrecord(Hwnd /*window*/) {
  return false;
}
// Sends text over the window's chat; answers 1 when it went.
inline int SendChat(Hwnd /*window*/, std::string_view /*text*/) {
  return 0;
}

// The channel dialog is open. Owner: the channel dialog.
inline bool InChanDialog() {
  return false;
}

}  // namespace quib
