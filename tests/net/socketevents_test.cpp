// Readiness events on real loopback sockets, as the server connection, DCC,
// ident and finger see them.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "app/framenumbers.h"
#include "net/localaddress.h"
#include "nettest.h"

namespace quib::test {
namespace {

using EventsTest = NetTest;

TEST_F(EventsTest, ConnectDoneThenWritableThenDataBothWaysThenClosed) {
  std::uint16_t port;
  int l = listener(&port);
  loop.selectEvents(l, 0, wm::IdentAccept, NetAccept);
  int c = track(netSocket());
  loop.selectEvents(c, 0, wm::ServerConnected, NetConnect);
  ASSERT_TRUE(netConnect(c, kLoopback, port));

  ASSERT_TRUE(waitFor(c, wm::ServerConnected));
  ASSERT_TRUE(waitFor(l, wm::IdentAccept));
  EXPECT_EQ(of(c, wm::ServerConnected)[0].word, netWord(NetConnect, 0));
  EXPECT_EQ(of(l, wm::IdentAccept)[0].word, netWord(NetAccept, 0));
  std::uint32_t peer = 0;
  int s = track(netAccept(l, &peer));
  ASSERT_NE(s, NoSocket);
  EXPECT_EQ(peer, kLoopback);

  // Asking for write-ready on a connected socket gives exactly one.
  loop.selectEvents(c, 0, wm::ServerSocket, NetRead | NetWrite | NetClose);
  loop.selectEvents(s, 0, wm::IdentRead, NetRead | NetClose);
  loop.runFor(50);
  ASSERT_EQ(of(c, wm::ServerSocket).size(), 1u);
  EXPECT_EQ(of(c, wm::ServerSocket)[0].word, netWord(NetWrite, 0));

  ASSERT_EQ(netSend(c, "hello\r\n"), 7);
  ASSERT_TRUE(waitFor(s, wm::IdentRead));
  EXPECT_EQ(of(s, wm::IdentRead)[0].word, netWord(NetRead, 0));
  EXPECT_EQ(receiveAll(s), "hello\r\n");

  ASSERT_EQ(netSend(s, "world\n"), 6);
  ASSERT_TRUE(waitFor(c, wm::ServerSocket, 2));
  EXPECT_EQ(of(c, wm::ServerSocket)[1].event(), NetRead);
  EXPECT_EQ(receiveAll(c), "world\n");

  forget(s);
  netClose(s);
  ASSERT_TRUE(waitFor(c, wm::ServerSocket, 3));
  EXPECT_EQ(of(c, wm::ServerSocket)[2].word, netWord(NetClose, 0));
  char buf[16];
  EXPECT_EQ(netRecv(c, buf, sizeof buf), 0);
  loop.runFor(50);
  EXPECT_EQ(of(c, wm::ServerSocket).size(), 3u) << "the close is told once";
}

TEST_F(EventsTest, RefusedConnectCarriesTheErrorInTheHighHalfAndNothingElse) {
  // A bound socket that does not listen holds the port and refuses.
  int holder = track(netSocket());
  ASSERT_TRUE(netBind(holder, 0));
  auto port = static_cast<std::uint16_t>(netBoundPort(holder));
  int c = track(netSocket());
  loop.selectEvents(c, 0, wm::ServerConnected, NetConnect | NetRead | NetWrite | NetClose);
  ASSERT_TRUE(netConnect(c, kLoopback, port));
  ASSERT_TRUE(waitFor(c, wm::ServerConnected));
  loop.runFor(50);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].event(), NetConnect);
  EXPECT_EQ(delivered[0].error(), ECONNREFUSED);
  EXPECT_EQ(delivered[0].word, netWord(NetConnect, ECONNREFUSED));
}

TEST_F(EventsTest, IncomingConnectionIsToldOncePerAccept) {
  std::uint16_t port;
  int l = listener(&port);
  loop.selectEvents(l, 7, wm::IdentAccept, NetAccept);
  int c1 = track(netSocket()), c2 = track(netSocket());
  ASSERT_TRUE(netConnect(c1, kLoopback, port));
  ASSERT_TRUE(netConnect(c2, kLoopback, port));

  ASSERT_TRUE(waitFor(l, wm::IdentAccept));
  loop.runFor(50);
  ASSERT_EQ(of(l, wm::IdentAccept).size(), 1u) << "no repeat before the accept";
  EXPECT_EQ(delivered[0].target, 7);
  ASSERT_NE(track(netAccept(l)), NoSocket);

  ASSERT_TRUE(waitFor(l, wm::IdentAccept, 2)) << "the second peer still waits";
  ASSERT_NE(track(netAccept(l)), NoSocket);
  EXPECT_EQ(netAccept(l), NoSocket);
  EXPECT_TRUE(isWouldBlock(netLastError()));
  loop.runFor(50);
  EXPECT_EQ(of(l, wm::IdentAccept).size(), 2u);
}

TEST_F(EventsTest, ReadableRepeatsWhileBytesWaitButOnlyAfterEachReceive) {
  int c, s;
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c, &s));
  loop.selectEvents(s, 0, wm::IdentRead, NetRead | NetClose);
  ASSERT_EQ(netSend(c, "0123456789"), 10);

  ASSERT_TRUE(waitFor(s, wm::IdentRead));
  loop.runFor(50);
  EXPECT_EQ(of(s, wm::IdentRead).size(), 1u) << "a handler that does not read is not flooded";

  std::string got;
  char buf[4];
  for (std::size_t round = 1; got.size() < 10; ++round) {
    ASSERT_EQ(of(s, wm::IdentRead).size(), round);
    long n = netRecv(s, buf, sizeof buf);
    ASSERT_GT(n, 0);
    got.append(buf, static_cast<std::size_t>(n));
    if (got.size() < 10) {
      ASSERT_TRUE(waitFor(s, wm::IdentRead, round + 1));
    }
  }
  EXPECT_EQ(got, "0123456789");
  loop.runFor(50);
  EXPECT_EQ(of(s, wm::IdentRead).size(), 3u);
  for (const Delivered& d : of(s, wm::IdentRead)) EXPECT_EQ(d.event(), NetRead);
}

TEST_F(EventsTest, ReceivingWithNothingWaitingWouldBlock) {
  int c, s;
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c, &s));
  char buf[8];
  EXPECT_EQ(netRecv(s, buf, sizeof buf), NetWouldBlock);
  EXPECT_TRUE(isWouldBlock(netLastError()));
  EXPECT_EQ(netAccept(s), NoSocket) << "not a listener";
  EXPECT_FALSE(isWouldBlock(netLastError()));
}

// What the end of the stream looks like after the peer's last bytes, with
// and without a close event requested.
struct EndCase {
  const char* name;
  unsigned events;
  unsigned last;  // the event that tells of the end
};
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndOfStreamTest : public NetTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfStreamTest, BytesFirstThenOneEventForTheEnd) {
  int c, s;
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c, &s));
  loop.selectEvents(c, 0, wm::ServerSocket, GetParam().events);
  ASSERT_EQ(netSend(s, "last words"), 10);
  forget(s);
  netClose(s);

  ASSERT_TRUE(waitFor(c, wm::ServerSocket));
  EXPECT_EQ(of(c, wm::ServerSocket)[0].word, netWord(NetRead, 0));
  char buf[64];
  ASSERT_EQ(netRecv(c, buf, sizeof buf), 10);
  ASSERT_TRUE(waitFor(c, wm::ServerSocket, 2));
  EXPECT_EQ(of(c, wm::ServerSocket)[1].word, netWord(GetParam().last, 0));
  EXPECT_EQ(netRecv(c, buf, sizeof buf), 0);
  loop.runFor(50);
  EXPECT_EQ(of(c, wm::ServerSocket).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Requests, EndOfStreamTest,
                         ::testing::Values(EndCase{"WithClose", NetRead | NetClose, NetClose},
                                           EndCase{"ReadOnly", NetRead, NetRead}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EventsTest, ResetConnectionIsClosedWithItsErrorAndSendingFailsQuietly) {
  int c, s;
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c, &s));
  loop.selectEvents(c, 0, wm::ServerSocket, NetRead | NetClose);
  linger hard{1, 0};  // close with a reset
  ASSERT_EQ(::setsockopt(s, SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  forget(s);
  netClose(s);

  ASSERT_TRUE(waitFor(c, wm::ServerSocket));
  EXPECT_EQ(of(c, wm::ServerSocket)[0].word, netWord(NetClose, ECONNRESET));
  // The peer is gone: sending fails instead of raising SIGPIPE.
  long n = 0;
  for (int i = 0; i < 3 && n != NetFailed; ++i) n = netSend(c, "anyone there?\n");
  EXPECT_EQ(n, NetFailed);
  EXPECT_TRUE(netLastError() == EPIPE || netLastError() == ECONNRESET) << netLastError();
}

TEST_F(EventsTest, NewRequestReplacesTheOldOneAndAnEmptyOneStopsEvents) {
  int c, s;
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c, &s));
  loop.selectEvents(s, 0, 1052, NetRead);
  loop.selectEvents(s, 9, 1053, NetRead | NetClose);
  ASSERT_EQ(netSend(c, "x"), 1);
  ASSERT_TRUE(waitFor(s, 1053));
  EXPECT_TRUE(of(s, 1052).empty());
  EXPECT_EQ(of(s, 1053)[0].target, 9);

  loop.selectEvents(s, 0, 0, 0);
  ASSERT_EQ(netSend(c, "y"), 1);
  forget(c);
  netClose(c);
  loop.runFor(100);
  EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(EventsTest, SocketNumberReusedWithinOneRoundGetsNoStaleEvent) {
  int c1, s1, c2, s2;
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c1, &s1));
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c2, &s2));
  loop.selectEvents(s1, 0, wm::IdentRead, NetRead);
  loop.selectEvents(s2, 0, wm::IdentRead, NetRead);
  // Whichever is told first closes the other, and a new listener takes its
  // number at once, as the next DCC offer might; nobody connects to it.
  int fresh = NoSocket;
  onEvent = [&](const Delivered& d) {
    if (d.message != wm::IdentRead || fresh != NoSocket) return;
    int other = d.a == s1 ? s2 : s1;
    forget(other);
    netClose(other);
    fresh = track(netSocket());
    ASSERT_EQ(fresh, other) << "the lowest free number is reused";
    ASSERT_TRUE(netBind(fresh, 0));
    ASSERT_TRUE(netListen(fresh));
    loop.selectEvents(fresh, 0, wm::FingerdAccept, NetAccept);
  };
  ASSERT_EQ(netSend(c1, "a"), 1);
  ASSERT_EQ(netSend(c2, "b"), 1);
  ASSERT_TRUE(loop.runUntil([&] { return fresh != NoSocket; }, 3000));
  loop.runFor(100);
  EXPECT_EQ(of(-1, wm::IdentRead).size(), 1u);
  EXPECT_TRUE(of(-1, wm::FingerdAccept).empty())
      << "the old socket's readiness is not the new one's";
}

TEST_F(EventsTest, LargeWritesWouldBlockAndResumeOnWriteReady) {
  int c, s;
  ASSERT_NO_FATAL_FAILURE(connectedPair(&c, &s));
  int small = 16384;
  ASSERT_EQ(::setsockopt(c, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  std::string data;
  for (int i = 0; data.size() < 1024 * 1024; ++i) data += std::to_string(i) + ",";

  std::size_t sent = 0, writeReadies = 0;
  bool blocked = false;
  std::string got;
  onEvent = [&](const Delivered& d) {
    if (d.a == s) {
      // Reading only once the sender is stuck makes sure it gets stuck.
      if (blocked) got += receiveAll(s);
      return;
    }
    ASSERT_EQ(d.event(), NetWrite);
    ++writeReadies;
    // Send until the socket takes no more; write-ready comes back for the rest.
    while (sent < data.size()) {
      long n = netSend(c, std::string_view(data).substr(sent, 16384));
      if (n == NetWouldBlock) {
        blocked = true;
        return;
      }
      ASSERT_GT(n, 0);
      sent += static_cast<std::size_t>(n);
    }
  };
  loop.selectEvents(c, 0, wm::ServerSocket, NetRead | NetWrite | NetClose);
  loop.selectEvents(s, 0, wm::IdentRead, NetRead | NetClose);
  ASSERT_TRUE(loop.runUntil([&] { return got.size() == data.size(); }, 10000));
  EXPECT_TRUE(blocked) << "a megabyte into small buffers must block";
  EXPECT_GT(writeReadies, 1u);
  EXPECT_EQ(got, data);
}

TEST_F(EventsTest, LocalAddressAndBoundPortOfAConnectedSocket) {
  std::uint16_t port;
  int l = listener(&port);
  EXPECT_NE(port, 0);
  int c = track(netSocket());
  loop.selectEvents(c, 0, 1, NetConnect);
  ASSERT_TRUE(netConnect(c, kLoopback, port));
  ASSERT_TRUE(waitFor(c, 1));
  int s = track(netAccept(l));
  EXPECT_EQ(socketLocalAddress(c), kLoopback);
  EXPECT_EQ(socketLocalAddress(s), kLoopback);
  EXPECT_EQ(netBoundPort(s), port);
  EXPECT_NE(netBoundPort(c), 0);
  EXPECT_EQ(socketLocalAddress(NoSocket), 0u);
}

TEST_F(EventsTest, DatagramProbeFindsALocalAddress) {
  // On Linux this is the loopback address; the server connection's own end
  // replaces it once connected.
  EXPECT_NE(probeLocalAddress(), 0u);
  auto name = localHostName();
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
  EXPECT_LE(name->size(), 100u);
}

}  // namespace
}  // namespace quib::test
