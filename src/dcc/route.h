#pragma once
// Where the CTCP handling hands the DCC requests it receives: CHAT, SEND,
// RESUME and ACCEPT. Main thread only.

#include <string_view>

#include "irc/serverline.h"

namespace quib {

// text is the whole CTCP text of the request (starting with byte 1), sent by
// the line's sender.
void dccrequest(ServerLine& line, std::string_view text);

}  // namespace quib
