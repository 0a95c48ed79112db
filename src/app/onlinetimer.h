#pragma once
// The online timer: the time spent connected (olt switches it on, oltc keeps
// it across connections, olth/oltm/olts hold it, [Text] lastreset tells when
// it was last set to zero), counted by the main timer and shown in the
// status window's caption and in the "Timer" dialog. The dialog itself
// belongs to the front end, which installs it at start-up. Main thread only.

#include <string>

namespace quib {

// The main timer's tick while connected: adds the seconds since the last
// tick, carrying into minutes and hours; the caption follows each new minute
// and an open dialog each tick.
void onlineClock(long long elapsed);
// A connection is established: unless the time is kept across connections,
// it starts again at zero.
void onlineTimerConnected();

// "%02d:%02d:%02d", the hours not bounded.
std::string onlinetime();
// The last reset as the dialog shows it: "[no date]" when none is known.
std::string lastresettext();

// What the dialog changes while it is open, and what Cancel gives back.
class OnlineTimerEdit {
 public:
  // Remembers the switch, the choice, the time and the last reset.
  OnlineTimerEdit();
  ~OnlineTimerEdit();
  OnlineTimerEdit(const OnlineTimerEdit&) = delete;
  OnlineTimerEdit& operator=(const OnlineTimerEdit&) = delete;
  // The check box: counting starts (from now) or stops at once.
  void setCounting(bool on);
  // "Reset": the time is zero from now, and the last reset is now.
  void reset();
  // OK: the switch, the choice (true: keep the time until reset) and the
  // last reset stored and the settings saved. False when a save failed.
  bool ok(bool on, bool keep);
  // Cancel or closing: the values the dialog started with, with the seconds
  // counted while it was open still added, so no online time is lost.
  void cancel();
  // A connection set the time to zero meanwhile: that stands whatever the
  // dialog ends with.
  void connectionReset();

 private:
  int olt_, oltc_, olth_, oltm_, olts_;
  long long counted_;  // the clock's running total when the dialog opened
  std::string lastreset_;
};

// The dialog: the front end installs how it opens and runs (the menu's
// "Timer" and the tool bar's button) and how it shows the time and the last
// reset again while it is open; a beep until then.
void setOnlineTimerDialog(void (*run)(), void (*refresh)());
void showOnlineTimerDialog();

}  // namespace quib
