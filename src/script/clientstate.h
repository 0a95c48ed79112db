#pragma once
// Settings the client commands change for subsystems that act on them
// later. Main thread only.

namespace quib {

// Back to the values of a fresh start (tests).
void resetClientState();

}  // namespace quib
