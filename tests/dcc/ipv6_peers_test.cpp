// DCC with real clients logged on over IPv6: their offers name their IPv6
// address as text, and the program connects to it for the chat and for the
// file; its own offers stay IPv4, and they take them as well.
#include "dcc/peerfixture.h"

namespace quib::test {
namespace {

class Ipv6Peer : public PeerTest {
 protected:
  Ipv6Peer() { host = "::1"; }
  // Their ::1 is this machine because the server connection runs over ::1,
  // whatever our own IPv4 address is.
  void ownAddressElsewhere() { sip = 0xC0000207; }  // 192.0.2.7
};

TEST_P(Ipv6Peer, TheirChatOfferIsTakenAtTheirIpv6Address) {
  opt.das = 1;  // auto-accept
  ownAddressElsewhere();
  peer.command("/dcc chat alice");
  const std::string window = "Chat with " + peer.nick();
  ASSERT_TRUE(waitShows(window, "DCC Chat connection established"))
      << testing::PrintToString(lines(status));
  EXPECT_TRUE(shows(window, "Client: " + peer.nick() + " (::1)"));
  peer.chatLine("alice", "over six");
  EXPECT_TRUE(waitShows(window, "<" + peer.nick() + "> over six"));
  ASSERT_EQ(SendChat(exists(window)->handle, "and back\n"), 1);
  EXPECT_TRUE(waitFor([&] { return peer.chatLog("alice"); }, "and back"));
}

TEST_P(Ipv6Peer, TheirFileArrivesFromTheirIpv6Address) {
  opt.sad = 1;  // gets start by themselves
  ownAddressElsewhere();
  std::string content;
  for (int i = 0; i < 100000; ++i) content += std::to_string(i) + '\n';
  writeFile("six.txt", content);
  peer.command("/dcc send alice " + path("six.txt"));
  ASSERT_TRUE(
      runUntil([&] { return !szgs.empty() && szgs.front()->state == GetState::Idle; }, 30000))
      << testing::PrintToString(lines(status));
  EXPECT_EQ(szgs.front()->peerAddress, "::1");
  EXPECT_EQ(szgs.front()->currentMessage, "DCC Get completed");
  EXPECT_EQ(readFile("download/six.txt"), content);
}

TEST_P(Ipv6Peer, OurChatOfferStaysIpv4AndIsTaken) {
  ASSERT_EQ(DoDCCChat(peer.nick(), 0, false), 1);
  const std::string window = "Chat with " + peer.nick();
  ASSERT_TRUE(waitShows(window, "DCC Chat connection established"));
  const ChatSession* chat = cval(exists(window)->handle);
  ASSERT_TRUE(chat);
  EXPECT_TRUE(dottedToAddress(chat->peerAddress)) << chat->peerAddress;
  ASSERT_EQ(SendChat(exists(window)->handle, "from four\n"), 1);
  EXPECT_TRUE(waitFor([&] { return peer.chatLog("alice"); }, "from four"));
}

INSTANTIATE_TEST_SUITE_P(Peers, Ipv6Peer,
                         ::testing::Values(DccPeer::Kind::WeeChat, DccPeer::Kind::Irssi), peerName);

}  // namespace
}  // namespace quib::test
