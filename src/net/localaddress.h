#pragma once
// What this machine is called and which address peers should use for it.

#include <cstdint>
#include <optional>
#include <string>

namespace quib {

// The machine's host name, at most 100 characters; nothing on failure.
std::optional<std::string> localHostName();

// The local address as datagram sockets see it, in host order, 0 when none
// is found: a socket connected to 0.0.0.0 port 7 first, then one that has
// sent a byte. On Linux the first answers 127.0.0.1, which peers cannot
// use: once the server connection is up, socketLocalAddress of that
// connection is the address to offer.
std::uint32_t probeLocalAddress();

// The local end of a connected socket, in host order; 0 when it has none.
std::uint32_t socketLocalAddress(int sock);
// Whether a connected socket's local end is a loopback address of either
// family.
bool socketOnLoopback(int sock);

}  // namespace quib
