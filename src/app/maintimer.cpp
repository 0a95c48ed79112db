// The once-a-second main timer.
#include <ctime>

#include "app/frame.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "app/onlinetimer.h"
#include "app/print.h"
#include "app/window.h"
#include "net/connection.h"
#include "net/identd.h"
#include "net/socks.h"

namespace quib {

namespace {

// Handlers the timer calls (sending, closing windows) may pump messages, so a
// tick can arrive while the previous one still runs.
bool tickRunning = false;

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
