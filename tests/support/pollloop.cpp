#include "support/pollloop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "app/entrypoints.h"

namespace quib::test {

PollLoop::PollLoop() {
  onDeliver = [](Hwnd target, int message, std::intptr_t a, std::intptr_t b) {
    if (target)
      ChildMessage(target, message, a, b);
    else
      FrameMessage(message, a, b);
  };
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
  }
  installNetServices(this);
}

PollLoop::~PollLoop() {
  // After this no lookup thread can reach the pipe.
  if (netplatform == this) installNetServices(nullptr);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void PollLoop::selectEvents(int sock, Hwnd target, int message, unsigned events) {
  readiness_.request(sock, target, message, events);
}

void PollLoop::rearm(int sock, unsigned events) {
  readiness_.rearm(sock, events);
}

void PollLoop::post(std::function<void()> task) {
  std::lock_guard<std::mutex> hold(postedLock_);
  posted_.push_back(std::move(task));
  char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &byte, 1);
}

void PollLoop::deliver(Hwnd target, int message, std::intptr_t a, std::intptr_t b) {
  if (onDeliver) onDeliver(target, message, a, b);
}

void PollLoop::runPosted() {
  char drain[64];
  while (::read(wakeRead_, drain, sizeof drain) > 0) {
  }
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> hold(postedLock_);
    tasks.swap(posted_);
  }
  for (auto& task : tasks) task();
}

void PollLoop::runOnce(int timeoutMs) {
  struct Polled {
    int sock;
    std::uint64_t generation;
  };
  std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}};
  std::vector<Polled> polled;
  for (int sock : readiness_.sockets()) {
    NetInterest want = readiness_.interest(sock);
    if (!want.read && !want.write) continue;
    short events = static_cast<short>((want.read ? POLLIN : 0) | (want.write ? POLLOUT : 0));
    fds.push_back({sock, events, 0});
    polled.push_back({sock, readiness_.generation(sock)});
  }
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  for (std::size_t i = 0; i < polled.size(); ++i) {
    short got = fds[i + 1].revents;
    const Polled& p = polled[i];
    // An earlier handler of this round may have closed the socket, and its
    // number may already belong to another.
    if (!got || readiness_.generation(p.sock) != p.generation) continue;
    // As Qt's notifiers see it: hang-ups and errors wake both directions.
    bool readable = (fds[i + 1].events & POLLIN) && (got & (POLLIN | POLLHUP | POLLERR));
    bool writable = (fds[i + 1].events & POLLOUT) && (got & (POLLOUT | POLLHUP | POLLERR));
    if (auto d = readiness_.ready(p.sock, readable, writable))
      deliver(d->target, d->message, d->sock, d->word);
  }
  if (fds[0].revents) runPosted();
}

void PollLoop::runFor(int ms) {
  runUntil([] { return false; }, ms);
}

bool PollLoop::runUntil(const std::function<bool()>& done, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    runOnce(static_cast<int>(left));
  }
  return true;
}

}  // namespace quib::test
