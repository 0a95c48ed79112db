#pragma once
// The SOCKS 4 client: behind a firewall the server connection goes through a
// proxy. The server is resolved as usual; then the proxy is resolved and
// connected, asked to CONNECT to the server, and on a granted reply its
// connection becomes the server connection and the logon goes on. The
// settings are [Socks] (config/settings.h). Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/lookup.h"

namespace quib {

// The reply is this long; nothing after it belongs to the proxy.
inline constexpr std::size_t kSocksReplySize = 8;

extern LookupHandle SocksTaskHandle;  // pending proxy lookup, 0 when none
extern std::string CRP;               // the request
extern std::string CRR;               // the reply as it arrives
extern int socksTimer;                // seconds left to wait for the proxy, 0 when none

// The CONNECT request for the server's address and port (host order) and a
// user id, byte for byte.
std::string BuildCRP(std::uint32_t address, std::uint16_t port, std::string_view userid);
// What a reply says: nothing when it is granted, else the failure message.
// reply holds at least its first two bytes.
std::optional<std::string> socksRefusal(std::string_view reply);

// From the connect sequence, with the server's address (host order).
void DoSOCKserver(std::uint32_t address);
// Message 1074, or directly for a proxy given as a dotted number.
void DoSOCKSresolved(LookupHandle handle, std::intptr_t result);
// Message 1075: the proxy connection's connect, bytes and close.
void DoSocksHostReply(int sock, std::intptr_t word);
// The frame's messages 1074 and 1075.
void SocksMessage(int message, std::intptr_t a, std::intptr_t b);
// Once a second: a proxy that does not answer within the connect time-out
// ends the attempt.
void socksTick();
// Forgets the attempt (the connection's sockets are closed by their owner).
void resetSocks();

}  // namespace quib
