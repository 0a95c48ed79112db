#pragma once
// The network platform for headless tests: a poll() loop over the sockets the
// logic asked events for, plus a self-pipe that wakes it for work posted by
// lookup threads. The loop runs only inside runFor / runUntil, on the test's
// thread, which is the program's main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "net/netservices.h"
#include "net/readiness.h"

namespace quib::test {

class PollLoop : public NetServices {
 public:
  // Where events go; FrameMessage / ChildMessage unless a test captures them.
  using Deliver = std::function<void(Hwnd target, int message, std::intptr_t a, std::intptr_t b)>;

  // Installs itself as the network platform; the destructor removes it.
  PollLoop();
  ~PollLoop() override;
  PollLoop(const PollLoop&) = delete;
  PollLoop& operator=(const PollLoop&) = delete;

  // Runs the loop for ms milliseconds.
  void runFor(int ms);
  // Runs the loop until done() holds or timeoutMs pass; answers done().
  bool runUntil(const std::function<bool()>& done, int timeoutMs);
  // Waits up to timeoutMs for one round of events and handles it.
  void runOnce(int timeoutMs);

  Deliver onDeliver;

  void selectEvents(int sock, Hwnd target, int message, unsigned events) override;
  void rearm(int sock, unsigned events) override;
  void post(std::function<void()> task) override;
  void deliver(Hwnd target, int message, std::intptr_t a, std::intptr_t b) override;

 private:
  void runPosted();

  Readiness readiness_;
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::mutex postedLock_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace quib::test
