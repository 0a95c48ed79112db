// The once-a-second main timer.
#include <ctime>

#include "app/frame.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "net/connection.h"
#include "net/identd.h"
#include "net/socks.h"

namespace quib {

namespace {

// Handlers the timer calls (sending, closing windows) may pump messages, so a
// tick can arrive while the previous one still runs.
bool tickRunning = false;

// Adds the seconds since the last tick to the online time.
void onlineClock(long long elapsed) {
  if (!opt.olt || elapsed <= 0) return;
  const int minutesBefore = opt.olth * 60 + opt.oltm;
  const long long seconds = opt.olts + elapsed;
  opt.olts = static_cast<int>(seconds % 60);
  const long long minutes = opt.oltm + seconds / 60;
  opt.oltm = static_cast<int>(minutes % 60);
  opt.olth += static_cast<int>(minutes / 60);
  // The online-timer dialog shows the time when it comes; the caption shows
  // whole minutes.
  if (opt.olth * 60 + opt.oltm != minutesBefore) showstatusinfo(1);
}

}  // namespace

void ProcessMainTimer() {
  if (tickRunning) return;
  tickRunning = true;
  const long long now = std::time(nullptr);
  const long long elapsed = now - oltimer;
  oltimer = now;
  connectTick();
  socksTick();
  tickIdent();
  if (connected()) {
    tickTimers();
    onlineClock(elapsed);
  }
  lifecycle::announce(lifecycle::Moment::Tick);
  tickRunning = false;
}

}  // namespace quib
