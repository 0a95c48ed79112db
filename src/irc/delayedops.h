#pragma once
// Delayed auto-ops: "channel nick" entries counting down once a second, so
// that several clients opping the same joiner do not all do it at once. Main
// thread only.

#include <string_view>

#include "util/linelist.h"

namespace quib {

// Entries "%s %s" (channel, nick); value = seconds left.
extern LineList popln;

// Delay 0 or less: "MODE %s +o %s\n" at once. Otherwise the delay is varied
// by up to 3 seconds either way (at least 2; above 15 becomes 8) and queued.
void pop(int delay, std::string_view channel, std::string_view nick);
// Cancels every queued op for the nick (it left, or rejoined).
void checkopln(std::string_view nick);
// The main timer's tick: an op whose countdown reaches exactly 0 is sent when
// the nick is still on the channel without op. A cancelled or refused op
// never fires and is dropped.
void tickopln();

}  // namespace quib
