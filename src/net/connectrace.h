#pragma once
// Connecting to a server with several addresses, IPv6 and IPv4 in turn:
// the next address gets its own attempt when the last one has not answered
// within a short delay (or at once when it failed), and the first attempt
// that connects is the connection; the others are closed. Sock is always
// one of the attempts under way. Main thread only.

#include <cstdint>
#include <vector>

#include "net/address.h"

namespace quib {

// How long an attempt has before the next address is tried beside it.
inline constexpr int kNextAddressMs = 250;

// The addresses in the order they are tried: the resolver's first, then the
// families taking turns.
std::vector<NetAddress> connectorder(const std::vector<NetAddress>& addresses);

// Starts connecting to the addresses in this order, at Port.
void startConnectRace(std::vector<NetAddress> addresses);
// An attempt's connect-done event (message 1037).
void connectAttemptDone(int sock, std::intptr_t result);
// The delay ran out: the next address is tried as well.
void connectRaceTimer();
// Closes the attempts other than Sock and forgets what was not tried.
void endConnectRace();

}  // namespace quib
