#pragma once
// A peer of the tests' own on loopback that plays exact bytes: it connects
// to an offer or offers itself, and moves bytes while the program's event
// loop runs.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace quib::test {

class RawPeer {
 public:
  ~RawPeer() { close(); }
  // Listens on a free loopback port; answers it.
  int listen() {
    server_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = address(0);
    ::bind(server_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(server_, 1);
    socklen_t len = sizeof a;
    ::getsockname(server_, reinterpret_cast<sockaddr*>(&a), &len);
    nonblocking(server_);
    return ntohs(a.sin_port);
  }
  // Takes the connection waiting on the listening port, if any.
  bool accept() {
    fd_ = ::accept(server_, nullptr, nullptr);
    if (fd_ >= 0) nonblocking(fd_);
    return fd_ >= 0;
  }
  bool connect(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = address(port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return false;
    nonblocking(fd_);
    return true;
  }
  // Sends what the socket takes now; answers the count.
  std::size_t send(std::string_view bytes) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // Appends what waits to into; false once the program closed.
  bool receive(std::string& into) {
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n == 0) return false;
    if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // Counts what waits without keeping it; -1 once the program closed.
  long long drain() {
    static char buffer[1 << 20];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n == 0) return -1;
    return n > 0 ? n : 0;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    if (server_ >= 0) ::close(server_);
    fd_ = server_ = -1;
  }
  static std::string ack(unsigned long long count) {
    const auto v = static_cast<std::uint32_t>(count);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
  }

 private:
  static sockaddr_in address(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  static void nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }
  int fd_ = -1, server_ = -1;
};

}  // namespace quib::test
