#pragma once
// The server connection's socket as one end of a local pair; the test reads
// and writes the other end, the server's.

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "net/connection.h"
#include "net/socket.h"

namespace quib::test {

struct ServerPair {
  int peer = -1;

  bool open() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) return false;
    Sock = fds[0];
    peer = fds[1];
    return true;
  }
  void close() {
    if (peer >= 0) ::close(peer);
    peer = -1;
  }
  // Everything the client has written so far.
  std::string reads() {
    std::string got;
    char buf[65536];
    ssize_t n;
    while ((n = ::recv(peer, buf, sizeof buf, 0)) > 0) got.append(buf, static_cast<size_t>(n));
    return got;
  }
  // Fills the socket until it takes nothing more; answers how much went in.
  std::size_t fill() {
    const std::string block(4096, 'x');
    std::size_t total = 0;
    for (;;) {
      const long n = netSend(Sock, block);
      if (n <= 0) return total;
      total += static_cast<std::size_t>(n);
    }
  }
};

}  // namespace quib::test
