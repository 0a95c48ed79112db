#pragma once
// The numbered timers of /timer: each runs a command line every so many
// seconds, a number of times or without end, optionally from a time of day
// on. /timer makes, lists and stops them; the main timer's tick runs them
// while connected. Timers belong to one connection. Main thread only.

#include <cstdint>
#include <ctime>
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
  // Tells this entry from a later one of the same number: a command may
  // replace or delete timers, its own included, while the tick holds it.
  std::uint64_t serial = 0;
};

// Sorted by number, lowest first.
extern std::list<TimerEntry> timerln;

// Deletes every timer (a new connection, shutdown).
void freetimers();

// Inserts the timer in number order, replacing none: the caller has deleted
// any timer of its number.
void addtimer(TimerEntry entry);

// One second of every timer, at the local time now: start times are
// checked, counters go up, due commands run in their windows, finished
// timers are removed.
void timertick(const std::tm& now);

}  // namespace quib
