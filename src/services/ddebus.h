#pragma once
// The session bus as the DDE service and its calls out need it. The front
// end puts in the real bus; without one (no session bus) there is none and
// every call fails. Calls that wait block without running an event loop, so
// nothing else runs in the meantime. Main thread only.

#include <optional>
#include <string>

namespace quib {

class DdeBus {
 public:
  virtual ~DdeBus() = default;
  // Takes the bus name for our object; false when another program owns it
  // or the bus refused.
  virtual bool claim(const std::string& busName) = 0;
  virtual void release(const std::string& busName) = 0;
  virtual bool hasOwner(const std::string& busName) = 0;
  // A request to another program's object; nothing when it gave no answer,
  // failed or did not answer within the time-out. With -1 it is sent
  // without waiting, and the answer is empty when it was sent.
  virtual std::optional<std::string> request(const std::string& busName, const std::string& topic,
                                             const std::string& item, int timeoutMs) = 0;
  // A poke: waits at most timeoutMs for the acknowledgement, or with -1 sends
  // it without waiting (then true when it was sent).
  virtual bool poke(const std::string& busName, const std::string& topic, const std::string& item,
                    const std::string& data, int timeoutMs) = 0;
};

// Set once by the front end; null without a session bus.
extern DdeBus* ddebus;

}  // namespace quib
