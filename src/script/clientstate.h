#pragma once
// Settings the client commands change for subsystems that act on them later:
// the flood protection limits of the server connection, the DDE service name
// and the speech program last reached. Each moves to its owner when that is
// built. Main thread only.

#include <string>

namespace quib {

// Flood protection (session values, never stored): on or off, the bytes sent
// before the server is pinged, the most lines kept waiting, the most lines
// waiting for one remote user, and the seconds a user who exceeds that is
// ignored (0: the line is only dropped).
struct FloodLimits {
  bool preventflood = false;
  int maxbytes = 300;
  int maxfq = 20;
  int maxqm = 4;
  int fqit = 0;
};
extern FloodLimits flood;

// The DDE service: its name and whether it is registered.
extern std::string szDDEName;
extern bool ddeServerOn;
// The speech program /speak reached last (0 or 1), tried first next time.
extern int speechService;

// Back to the values of a fresh start (tests).
void resetClientState();

}  // namespace quib
