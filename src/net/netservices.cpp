#include "net/netservices.h"

#include <mutex>

namespace quib {

NetServices* netplatform = nullptr;

namespace {

// Lookup threads post through netplatform while the main thread may be
// removing it; the lock makes removal wait for a post in flight. Never
// destroyed, so a thread still running at exit finds it intact.
std::mutex& platformLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::uint64_t installs = 0;

}  // namespace

void installNetServices(NetServices* services) {
  std::lock_guard<std::mutex> hold(platformLock());
  netplatform = services;
  ++installs;
}

std::uint64_t netServicesInstalls() {
  return installs;
}

bool postToMainThread(std::function<void()> task) {
  std::lock_guard<std::mutex> hold(platformLock());
  if (!netplatform) return false;
  netplatform->post(std::move(task));
  return true;
}

}  // namespace quib
