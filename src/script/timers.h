#pragma once
// The numbered timers of /timer: each runs a command line every so many
// seconds, a number of times or without end, optionally from a time of day
// on. /timer makes, lists and stops them; the once-a-second tick that runs
// them comes with the timers' own subsystem. Timers belong to one
// connection. Main thread only.

#include <list>
#include <string>

#include "app/windowservices.h"

namespace quib {

// The command text is cut below this; parameters of the calling alias or
// event follow it after ":$:".
inline constexpr std::size_t kTimerCommandMax = 700;
inline constexpr const char* kTimerParams = ":$:";

struct TimerEntry {
  int delay = 1;        // seconds between runs, at least 1
  int repetitions = 0;  // runs still to do; 0 without end, -1 finished
  int counter = 0;      // seconds since the last run; -1 while its command runs
  int number = 1;
  int hour = -1, minute = -1;  // start time of day, -1 when none
  Hwnd window = 0;             // where the command runs and messages go
  bool showMessages = true;    // "* Timer%d halted" when it ends
  std::string command;         // with ":$:" and the parameters when it had some
};

// Sorted by number, lowest first.
extern std::list<TimerEntry> timerln;

// Deletes every timer (a new connection, shutdown).
void freetimers();

}  // namespace quib
