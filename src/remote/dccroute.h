#pragma once
// Where the CTCP handling hands the DCC requests (CHAT, SEND, RESUME and
// ACCEPT) it receives. Owner: DCC, which replaces this definition; until
// then a request is shown like any request without a handler of its own.

#include <string_view>

#include "irc/messages.h"

namespace quib {

// text is the whole CTCP text of the request (starting with byte 1), nick
// its sender.
inline void dccrequest(std::string_view /*nick*/, std::string_view /*text*/) {
  unknownctcp();
}

}  // namespace quib
