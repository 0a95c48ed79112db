// The server connection over IPv6 and with several addresses: ngircd on
// [::1], and addresses tried in turn when the first one is refused or never
// answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "config/serverentry.h"
#include "net/connection.h"
#include "net/connectrace.h"
#include "net/lookup.h"
#include "support/framedriver.h"
#include "support/serverfixture.h"

namespace quib::test {
namespace {

NetAddress v6(const char* text) {
  return *ipv6ToAddress(text);
}
NetAddress v4(const char* text) {
  return NetAddress{false, *dottedToAddress(text), {}};
}

// The family of the connection's own end.
int familyOf(int sock) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &len);
  return sa.ss_family;
}

// Whether a short line leaves at once rather than waiting for the peer to
// acknowledge the one before.
bool sendsAtOnce(int sock) {
  int on = 0;
  socklen_t len = sizeof on;
  return ::getsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, &len) == 0 && on;
}

// A listener on [::1] whose queue is full: connects to it are never
// answered.
class SilentListener {
 public:
  explicit SilentListener(int port) {
    listener_ = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 sa{};
    sa.sin6_family = AF_INET6;
    sa.sin6_port = htons(static_cast<uint16_t>(port));
    sa.sin6_addr = in6addr_loopback;
    ok_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
          ::listen(listener_, 0) == 0;
    filler_ = ::socket(AF_INET6, SOCK_STREAM, 0);
    ok_ = ok_ && ::connect(filler_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~SilentListener() {
    ::close(filler_);
    ::close(listener_);
  }
  bool ok() const { return ok_; }

 private:
  int listener_ = -1, filler_ = -1;
  bool ok_ = false;
};

class Ipv6ConnectionTest : public ServerTest {};

TEST_F(Ipv6ConnectionTest, LogsOnToAnIpv6Address) {
  ircd.ipv6 = true;
  ASSERT_TRUE(startNgircd()) << ircd.error();
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "command line" : "entry");
    szHostName = "::1";
    Port = ircd.port();
    IsServer = commandLine;
    szCHN = commandLine ? "[::1]:" + std::to_string(ircd.port()) : "";
    ASSERT_TRUE(logOn("#six")) << testing::PrintToString(lines(status));
    EXPECT_EQ(familyOf(Sock), AF_INET6);
    EXPECT_TRUE(shows(status, "*** Connecting to ::1 (" + std::to_string(ircd.port()) + ")"));
    DoDisconnect();
  }
}

// A PONG held back behind the line before it would wait for the server's
// delayed acknowledgement.
TEST_F(Ipv6ConnectionTest, LinesToTheServerLeaveAtOnceInBothFamilies) {
  ircd.ipv6 = true;
  ASSERT_TRUE(startNgircd()) << ircd.error();
  for (const char* host : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(host);
    szHostName = host;
    Port = ircd.port();
    IsServer = false;
    szCHN.clear();
    ASSERT_TRUE(logOn("#six")) << testing::PrintToString(lines(status));
    EXPECT_TRUE(sendsAtOnce(Sock));
    DoDisconnect();
  }
}

TEST_F(Ipv6ConnectionTest, AddressesTakeTurnsByFamily) {
  const struct {
    std::vector<NetAddress> given, tried;
  } cases[] = {
      {{v6("2001:db8::1"), v6("2001:db8::2"), v4("192.0.2.1"), v4("192.0.2.2")},
       {v6("2001:db8::1"), v4("192.0.2.1"), v6("2001:db8::2"), v4("192.0.2.2")}},
      {{v4("192.0.2.1"), v6("2001:db8::1"), v6("2001:db8::2")},
       {v4("192.0.2.1"), v6("2001:db8::1"), v6("2001:db8::2")}},
      {{v4("192.0.2.1")}, {v4("192.0.2.1")}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(connectorder(c.given), c.tried);
}

TEST_F(Ipv6ConnectionTest, TheNextAddressIsTriedWhenTheFirstFailsOrKeepsSilent) {
  ASSERT_TRUE(startNgircd()) << ircd.error();  // IPv4 only
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "refused");
    std::optional<SilentListener> quiet;
    if (silent) {
      quiet.emplace(ircd.port());
      ASSERT_TRUE(quiet->ok());
    }
    Connecting = true;
    szCHN = "127.0.0.1";
    startConnectRace({v6("::1"), v4("127.0.0.1")});
    if (silent) {
      // Nothing comes of the first address: the next one waits for the delay.
      loop.runFor(50);
      ASSERT_EQ(win.timers.count(timer::NextAddress), 1u);
      EXPECT_EQ(win.timers[timer::NextAddress], kNextAddressMs);
      win.timers.erase(timer::NextAddress);
      FrameTimer(timer::NextAddress);
    }
    ASSERT_TRUE(runUntil([&] { return Connected && !LoggingNick; }))
        << testing::PrintToString(lines(status));
    EXPECT_EQ(familyOf(Sock), AF_INET);
    EXPECT_EQ(win.timers.count(timer::NextAddress), 0u);
    DoDisconnect();
  }
}

TEST_F(Ipv6ConnectionTest, ANameIsLookedUpInBothFamiliesForTheServer) {
  LookupResult seen;
  loop.onDeliver = [&](Hwnd, int, std::intptr_t handle, std::intptr_t) {
    if (const LookupResult* r = lookupResult(handle)) seen = *r;
  };
  ASSERT_NE(lookupName("::1", 0, 4242, true), 0);
  ASSERT_TRUE(runUntil([&] { return !seen.both.empty(); }));
  EXPECT_EQ(seen.both.front(), v6("::1"));
  EXPECT_TRUE(seen.addresses.empty());
}

}  // namespace
}  // namespace quib::test
