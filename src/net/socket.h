#pragma once
// Plain POSIX sockets, non-blocking, for every subsystem: the server
// connection, SOCKS, ident, DCC and finger. Addresses are IPv4 in host byte
// order (net/address.h converts). A call that fails answers NoSocket, false
// or NetFailed, and netLastError() tells why. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/address.h"
#include "net/neterror.h"

namespace quib {

inline constexpr int NoSocket = -1;
// Results of netSend and netRecv besides a byte count.
inline constexpr long NetFailed = -1;
inline constexpr long NetWouldBlock = -2;

// Readies the layer (a pipe or socket whose peer has gone must never end the
// program); answers 0 or an error code.
int netStartup();

// The code of the last failed call.
int netLastError();

// A TCP socket, non-blocking and closed on exec.
int netSocket();
// A TCP socket of the address's family, for the server connection.
int netSocketFor(const NetAddress& address);
// A datagram socket, for learning the local address.
int netDatagramSocket();

// Binds to the port on all local addresses; port 0 takes any free port.
bool netBind(int sock, std::uint16_t port);
// The port a socket is bound to, or -1.
int netBoundPort(int sock);
// The address and port a connected socket's peer has; false when it has none.
bool netPeer(int sock, std::uint32_t* address, std::uint16_t* port);
// Listens with a backlog of 5.
bool netListen(int sock);
// The next waiting peer as a non-blocking socket, or NoSocket (would block
// when none waits). The peer's address and port when asked for.
int netAccept(int sock, std::uint32_t* peerAddress = nullptr, std::uint16_t* peerPort = nullptr);
// Starts connecting; true when connected or under way (the connect-done
// event tells how it ended).
bool netConnect(int sock, std::uint32_t address, std::uint16_t port);
bool netConnectTo(int sock, const NetAddress& address, std::uint16_t port);

// Sends what the socket takes now: the count taken (possibly short), or
// NetWouldBlock, or NetFailed. A short send asks for a write-ready event.
long netSend(int sock, std::string_view bytes);
// Receives up to room bytes: the count, 0 at the end of the stream,
// NetWouldBlock when nothing waits, or NetFailed. Asks for the next readable
// event.
long netRecv(int sock, char* into, std::size_t room);
// Looks at the next byte without taking it: 1, 0 at the end of the stream,
// NetWouldBlock or NetFailed. Asks for no event.
long netPeek(int sock);

enum class Shut { Receiving = 0, Sending = 1, Both = 2 };
bool netShutdown(int sock, Shut how);
// Stops the socket's events and closes it; NoSocket is ignored.
void netClose(int sock);

// The error a non-blocking connect ended with (SO_ERROR), 0 when none.
int netSocketError(int sock);

}  // namespace quib
