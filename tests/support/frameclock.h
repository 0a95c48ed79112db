#pragma once
// The frame's timers fired as the platform fires them, on a clock the test
// moves on: each running timer once per period after its (re)start, in the
// order they fall due.

#include <algorithm>
#include <map>

#include "app/entrypoints.h"
#include "support/headless.h"

namespace quib::test {

class FrameClock {
 public:
  explicit FrameClock(HeadlessWindows& win) : win_(win) {}

  // Milliseconds since the clock was made.
  long long now() const { return now_; }

  void advance(long long milliseconds) {
    const long long end = now_ + milliseconds;
    for (;;) {
      follow();
      auto next = due_.end();
      for (auto it = due_.begin(); it != due_.end(); ++it)
        if (it->second.at <= end && (next == due_.end() || it->second.at < next->second.at))
          next = it;
      if (next == due_.end()) break;
      now_ = next->second.at;
      const int id = next->first;
      // A handler that restarts its timer starts a new period.
      next->second.at += std::max(1, win_.timers[id]);
      FrameTimer(id);
    }
    now_ = end;
  }

 private:
  struct Due {
    int starts = -1;
    long long at = 0;
  };

  // Stopped timers leave; started and restarted ones begin a period now.
  void follow() {
    std::erase_if(due_, [&](const auto& d) { return !win_.timers.contains(d.first); });
    for (const auto& [id, period] : win_.timers) {
      Due& d = due_[id];
      if (d.starts != win_.timerStarts[id]) {
        d.starts = win_.timerStarts[id];
        d.at = now_ + std::max(1, period);
      }
    }
  }

  HeadlessWindows& win_;
  std::map<int, Due> due_;
  long long now_ = 0;
};

}  // namespace quib::test
