#include "net/localaddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/socket.h"
#include "util/text.h"

namespace quib {

std::optional<std::string> localHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) < 0) return std::nullopt;
  return cutTo(name, 100);
}

std::uint32_t socketLocalAddress(int sock) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &len) < 0 || sa.sin_family != AF_INET)
    return 0;
  return ntohl(sa.sin_addr.s_addr);
}

bool socketOnLoopback(int sock) {
  sockaddr_in6 sa{};
  socklen_t len = sizeof sa;
  if (sock == NoSocket || ::getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &len) < 0)
    return false;
  if (sa.sin6_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(&sa)->sin_addr.s_addr) >> 24) == 127;
  return sa.sin6_family == AF_INET6 &&
         (IN6_IS_ADDR_LOOPBACK(&sa.sin6_addr) ||
          (IN6_IS_ADDR_V4MAPPED(&sa.sin6_addr) && sa.sin6_addr.s6_addr[12] == 127));
}

std::uint32_t probeLocalAddress() {
  std::uint32_t address = 0;
  int s = netDatagramSocket();
  if (s != NoSocket) {
    if (netConnect(s, INADDR_ANY, 7)) address = socketLocalAddress(s);
    netClose(s);
  }
  if (address) return address;
  s = netDatagramSocket();
  if (s != NoSocket) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(7);
    to.sin_addr.s_addr = htonl(INADDR_ANY);
    char byte = 0;
    if (::sendto(s, &byte, 1, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to) == 1)
      address = socketLocalAddress(s);
    netClose(s);
  }
  return address;
}

}  // namespace quib
