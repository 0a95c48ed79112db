#pragma once
// What the client, settings and list commands ask of subsystems that are not
// built yet. Each hook does nothing, or answers "nothing there", until its
// owner arrives; the owner then replaces it with the real function and
// removes it from here. The commands have already checked and stored
// everything they are given, so an owner only has to act on it.

#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

// DDE over the session bus. Owner: the DDE server and client.
// Registers the service name (on) or gives it up; false when that failed.
inline bool SetDDEServer(std::string_view /*name*/, bool on) {
  return !on;
}
// Queues a poke of data (request off) or a request for item (request on).
inline void queueDDE(std::string_view /*service*/, std::string_view /*topic*/,
                     std::string_view /*item*/, std::string_view /*data*/, bool /*request*/) {}
// Pokes data into a service at once; false when nothing answered.
inline bool pokeDDE(std::string_view /*service*/, std::string_view /*topic*/,
                    std::string_view /*item*/, std::string_view /*data*/) {
  return false;
}

}  // namespace quib
