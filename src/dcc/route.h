#pragma once
// Where the CTCP handling hands the DCC requests it receives: CHAT, SEND,
// RESUME and ACCEPT. Main thread only.

#include <string_view>

namespace quib {

// text is the whole CTCP text of the request (starting with byte 1), nick
// its sender.
void dccrequest(std::string_view nick, std::string_view text);

}  // namespace quib
