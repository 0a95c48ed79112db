#pragma once
// What the built-in commands ask of subsystems that are not built yet. Each
// hook does nothing, or answers "nothing there", until its owner arrives;
// the owner then replaces it with the real function and removes it from
// here.

#include <string>
#include <string_view>

#include "app/windowservices.h"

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

// User information (/uwho). Owner: user list and levels.
// The user-information dialog is open.
inline bool InUwho() {
  return false;
}
// Forgets what was gathered about the last nick.
inline void clearuwho() {}
// The nick whose WHOIS replies the dialog gathers.
inline void setuwhonick(std::string_view /*nick*/) {}

// The mask builder: rewrites "nick!user@host" in place into a mask of type
// 0 to 4 (any other type counts as 0); false when the text lacks the "!" or
// the "@" after it (with a "!" the text is then cut there). Owner: masks and
// address requests, which takes it over as it stands.
inline bool donickaddr(std::string& address, int type) {
  const std::size_t bang = address.find('!');
  if (bang == std::string::npos) return false;
  const std::size_t at = address.find('@', bang + 1);
  if (at == std::string::npos) {
    address.resize(bang);
    return false;
  }
  const std::string nick = address.substr(0, bang);
  std::string user = address.substr(bang + 1, at - bang - 1);
  const std::string host = address.substr(at + 1);
  if (!user.empty() && user[0] == '~') user.erase(0, 1);
  if ((type == 0 || type == 1 || type == 3) && user.size() > 9) user.erase(0, user.size() - 9);
  std::string wild = host;
  const bool letters = host.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
                       std::string::npos;
  const std::size_t dot = host.find('.');
  if (!letters) {
    const std::size_t last = host.rfind('.');
    if (last != std::string::npos) wild = host.substr(0, last) + ".*";
  } else if (dot != std::string::npos && host.find('.', dot + 1) != std::string::npos &&
             dot + 1 < host.size()) {
    wild = "*." + host.substr(dot + 1);
  }
  switch (type) {
    case 1:
      address = "*!*" + user + "@" + host;
      break;
    case 2:
      address = "*!*@" + host;
      break;
    case 3:
      address = "*!*" + user + "@" + wild;
      break;
    case 4:
      address = "*!*@" + wild;
      break;
    default:
      address = nick + "!*" + user + "@" + host;
      break;
  }
  return true;
}

// The channel dialog is open. Owner: the channel dialog.
inline bool InChanDialog() {
  return false;
}

}  // namespace quib
