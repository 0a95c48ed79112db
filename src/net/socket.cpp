#include "net/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <csignal>

#include "net/netservices.h"

namespace quib {

namespace {

int lastError = 0;

// Records errno for netLastError and answers the failure value given.
template <typename T>
T failed(T value) {
  lastError = errno;
  return value;
}

sockaddr_in ipv4(std::uint32_t address, std::uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(address);
  sa.sin_port = htons(port);
  return sa;
}

void rearm(int sock, unsigned events) {
  if (netplatform) netplatform->rearm(sock, events);
}

}  // namespace

int netStartup() {
  // send() says MSG_NOSIGNAL, but a write to any other broken pipe must not
  // end the program either.
  std::signal(SIGPIPE, SIG_IGN);
  return 0;
}

int netLastError() {
  return lastError;
}

int netSocket() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  return s < 0 ? failed(NoSocket) : s;
}

int netSocketFor(const NetAddress& address) {
  const int s = address.ipv6 ? ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)
                             : netSocket();
  if (s < 0) return failed(NoSocket);
  // Our lines are short and answer the server's (a PONG above all): holding
  // one back until the server acknowledges the last would delay it by the
  // server's delayed acknowledgement, some 40 ms.
  int on = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return s;
}

int netDatagramSocket() {
  int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  return s < 0 ? failed(NoSocket) : s;
}

bool netBind(int sock, std::uint16_t port) {
  // A listener on a fixed port (ident, finger) is re-armed after each
  // connection; the closed connections' TIME_WAIT must not keep the port.
  int on = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa = ipv4(INADDR_ANY, port);
  if (::bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0) return failed(false);
  return true;
}

int netBoundPort(int sock) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &len) < 0) return failed(-1);
  return ntohs(sa.sin_port);
}

bool netPeer(int sock, std::uint32_t* address, std::uint16_t* port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&sa), &len) < 0) return failed(false);
  if (sa.sin_family != AF_INET) return false;
  *address = ntohl(sa.sin_addr.s_addr);
  *port = ntohs(sa.sin_port);
  return true;
}

bool netListen(int sock) {
  if (::listen(sock, 5) < 0) return failed(false);
  return true;
}

int netAccept(int sock, std::uint32_t* peerAddress, std::uint16_t* peerPort) {
  rearm(sock, NetAccept);
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  int s;
  do {
    s = ::accept4(sock, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  } while (s < 0 && errno == EINTR);
  if (s < 0) return failed(NoSocket);
  if (peerAddress) *peerAddress = ntohl(sa.sin_addr.s_addr);
  if (peerPort) *peerPort = ntohs(sa.sin_port);
  return s;
}

bool netConnect(int sock, std::uint32_t address, std::uint16_t port) {
  sockaddr_in sa = ipv4(address, port);
  if (::connect(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return true;
  // An interrupted non-blocking connect carries on by itself.
  if (errno == EINPROGRESS || errno == EINTR) return true;
  return failed(false);
}

bool netConnectTo(int sock, const NetAddress& address, std::uint16_t port) {
  if (!address.ipv6) return netConnect(sock, address.v4, port);
  sockaddr_in6 sa{};
  sa.sin6_family = AF_INET6;
  sa.sin6_port = htons(port);
  std::memcpy(&sa.sin6_addr, address.v6.data(), address.v6.size());
  if (::connect(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return true;
  if (errno == EINPROGRESS || errno == EINTR) return true;
  return failed(false);
}

long netSend(int sock, std::string_view bytes) {
  ssize_t n;
  do {
    n = ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0 || static_cast<std::size_t>(n) < bytes.size()) rearm(sock, NetWrite);
  if (n >= 0) return n;
  return failed(isWouldBlock(errno) ? NetWouldBlock : NetFailed);
}

long netRecv(int sock, char* into, std::size_t room) {
  rearm(sock, NetRead);
  ssize_t n;
  do {
    n = ::recv(sock, into, room, 0);
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return n;
  return failed(isWouldBlock(errno) ? NetWouldBlock : NetFailed);
}

long netPeek(int sock) {
  char c;
  ssize_t n;
  do {
    n = ::recv(sock, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return n;
  return failed(isWouldBlock(errno) ? NetWouldBlock : NetFailed);
}

bool netShutdown(int sock, Shut how) {
  if (::shutdown(sock, static_cast<int>(how)) < 0) return failed(false);
  return true;
}

void netClose(int sock) {
  if (sock == NoSocket) return;
  // The number is free for the next socket the moment it closes; its old
  // events must not follow it there.
  if (netplatform) netplatform->selectEvents(sock, 0, 0, 0);
  ::close(sock);
}

int netSocketError(int sock) {
  int error = 0;
  socklen_t len = sizeof error;
  if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &len) < 0) return errno;
  return error;
}

}  // namespace quib
