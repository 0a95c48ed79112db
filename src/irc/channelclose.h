#pragma once
// A channel window closing: we leave the channel, and what the server-line
// side keeps beside the window goes.

#include "app/window.h"

namespace quib {

// The local PART handling runs as if the server had answered, so the
// channel's state goes at once; then the PART goes out.
void leaveChannel(WindowRecord* rec);

}  // namespace quib
