#pragma once
// Settings the client commands change for subsystems that act on them later:
// the DDE service name and the speech program last reached. Each moves to its
// owner when that is built. Main thread only.

#include <string>

namespace quib {

// The DDE service: its name and whether it is registered.
extern std::string szDDEName;
extern bool ddeServerOn;
// The speech program /speak reached last (0 or 1), tried first next time.
extern int speechService;

// Back to the values of a fresh start (tests).
void resetClientState();

}  // namespace quib
