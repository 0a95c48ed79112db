#pragma once
// Drives the logic as the frame would between socket events: delivers the
// messages and menu commands the logic posted, fires the one-shot connect
// timers at once, and runs the poll loop in between.

#include <chrono>
#include <functional>
#include <utility>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "support/headless.h"
#include "support/pollloop.h"

namespace quib::test {

inline void pumpFrame(HeadlessWindows& win) {
  while (!win.posted.empty()) {
    const PostedMessage m = win.posted.front();
    win.posted.pop_front();
    FrameMessage(m.message, m.a, m.b);
  }
  for (int c : std::exchange(win.commands, {})) CommandHandler(c);
  for (int id : {timer::FreshConnect, timer::ConnectRetry})
    if (win.timers.erase(id)) FrameTimer(id);
}

inline bool runUntil(HeadlessWindows& win, PollLoop& loop, const std::function<bool()>& done,
                     int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pumpFrame(win);
    loop.runFor(5);
  }
  return true;
}

}  // namespace quib::test
