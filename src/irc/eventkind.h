#pragma once
// The kinds of remote definitions a server line's event is offered to.

#include <cstdint>

namespace quib {

enum class EventKind : std::uint8_t {
  Raw,    // numeric replies; the event's name is the number
  Event,  // "ON TEXT" and the other named events
  Ctcp,   // CTCP requests; the name is the request without its delimiters
};

}  // namespace quib
