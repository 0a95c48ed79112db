#pragma once
// The rules by which socket readiness becomes events (net/netservices.h),
// kept apart from any event loop so that every platform reports the same
// events in the same order. A platform waits for what interest() says and
// hands what it sees to ready(); that answers at most one event at a time.
// Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "app/windowservices.h"

namespace quib {

struct NetDelivery {
  Hwnd target = 0;
  int message = 0;
  int sock = -1;
  std::intptr_t word = 0;
};

struct NetInterest {
  bool read = false;
  bool write = false;
};

class Readiness {
 public:
  void request(int sock, Hwnd target, int message, unsigned events);
  void rearm(int sock, unsigned events);

  bool watched(int sock) const { return watches_.count(sock) != 0; }
  std::vector<int> sockets() const;
  // Changes with every request, so a loop can tell that a socket number it
  // polled has since been closed and reused.
  std::uint64_t generation(int sock) const;
  NetInterest interest(int sock) const;

  // sock was seen readable and/or writable; hang-ups and errors count as both,
  // as a poll loop reports them. Answers the event to deliver now, if any.
  std::optional<NetDelivery> ready(int sock, bool readable, bool writable);

 private:
  struct Watch {
    Hwnd target = 0;
    int message = 0;
    unsigned events = 0;
    std::uint64_t generation = 0;
    bool connecting = false;  // the connect-done event is still to come
    bool writeArmed = false;  // one write-ready event is owed
    bool readHeld = false;    // a readable or accept event waits for its receive
    bool ended = false;       // the stream ended or broke: nothing more to read
  };
  static NetInterest interestOf(const Watch& w);

  std::map<int, Watch> watches_;
  std::uint64_t nextGeneration_ = 1;
};

}  // namespace quib
