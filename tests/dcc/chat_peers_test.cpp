// DCC chats with real clients: offered by either side, lines and actions
// both ways, and the end of a chat.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dcc/fileserver.h"
#include "dcc/peerfixture.h"

namespace quib::test {
namespace {

using Chat = PeerTest;

std::string readFileAt(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST_P(Chat, TheirOfferIsAcceptedAndLinesCrossBothWays) {
  opt.das = 1;  // auto-accept
  peer.command("/dcc chat alice");
  const std::string window = "Chat with " + peer.nick();
  ASSERT_TRUE(waitShows(window, "DCC Chat connection established"));
  EXPECT_TRUE(shows(window, "Client: " + peer.nick() + " (127.0.0.1)"));

  peer.chatLine("alice", "hello from " + peer.nick());
  EXPECT_TRUE(waitShows(window, "<" + peer.nick() + "> hello from " + peer.nick()));
  ASSERT_EQ(SendChat(exists(window)->handle, "hello back\n"), 1);
  EXPECT_TRUE(waitFor([&] { return peer.chatLog("alice"); }, "hello back"));
  ASSERT_EQ(SendChat(exists(window)->handle, "\x01" "ACTION waves\x01\n"), 1);
  EXPECT_TRUE(waitFor([&] { return peer.chatLog("alice"); }, "waves"));

  // The peer ends it: the window stays, idle, and says so.
  peer.closeChat("alice");
  EXPECT_TRUE(waitShows(window, "DCC session closed"));
  EXPECT_EQ(cval(exists(window)->handle)->state, ChatState::Idle);
}

TEST_P(Chat, OurOfferIsTakenAndLinesCrossBothWays) {
  ASSERT_EQ(DoDCCChat(peer.nick(), 0, false), 1);
  const std::string window = "Chat with " + peer.nick();
  ASSERT_TRUE(waitShows(window, "DCC Chat connection established"));
  // Whoever connected is shown.
  EXPECT_TRUE(shows(window, "Client: " + peer.nick() + " (127.0.0.1)"));

  ASSERT_EQ(SendChat(exists(window)->handle, "first line\n"), 1);
  EXPECT_TRUE(waitFor([&] { return peer.chatLog("alice"); }, "first line"));
  peer.chatLine("alice", "answer from " + peer.nick());
  EXPECT_TRUE(waitShows(window, "<" + peer.nick() + "> answer from " + peer.nick()));

  // With the close-on-end option the window goes and the status window says so.
  opt.accw = 1;
  peer.closeChat("alice");
  EXPECT_TRUE(runUntil([&] { return !exists(window); }));
  EXPECT_TRUE(shows(kStatusName, "DCC Chat with " + peer.nick() + " closed"));
}

TEST_P(Chat, TheirShellBrowsesOurFileServerAndGetsAFile) {
  fswarning = false;
  std::filesystem::create_directories(path("served/docs"));
  writeFile("served/docs/notes.txt", "first note\nsecond note\n");
  ASSERT_EQ(startFileServer(peer.nick(), 2, path("served"), {}, false), 1);
  const std::string window = "Serving " + peer.nick();
  ASSERT_TRUE(waitShows(window, "DCC Chat connection established"));
  auto log = [&] { return peer.chatLog("alice"); };
  EXPECT_TRUE(waitFor(log, "File Server"));
  EXPECT_TRUE(waitFor(log, "[" + path("served") + "]"));
  peer.chatLine("alice", "cd docs");
  EXPECT_TRUE(waitFor(log, "[" + path("served/docs") + "]"));
  peer.chatLine("alice", "read notes.txt");
  EXPECT_TRUE(waitFor(log, "second note"));
  peer.chatLine("alice", "cd ..");
  peer.chatLine("alice", "cd ..");
  peer.chatLine("alice", "dir");
  EXPECT_TRUE(waitFor(log, "End of list."));
  const std::string above = std::filesystem::path(path("served")).parent_path().string();
  EXPECT_EQ(log().find("[" + above + "]"), std::string::npos) << "left the served folder";
  peer.chatLine("alice", "cd docs");
  peer.chatLine("alice", "get NOTES.TXT");
  EXPECT_TRUE(runUntil(
      [&] { return readFileAt(peer.downloads() + "notes.txt") == "first note\nsecond note\n"; },
      20000));
  peer.chatLine("alice", "exit");
  EXPECT_TRUE(runUntil([&] { return !exists(window); }));
}

INSTANTIATE_TEST_SUITE_P(Peers, Chat,
                         ::testing::Values(DccPeer::Kind::WeeChat, DccPeer::Kind::Irssi),
                         peerName);

}  // namespace
}  // namespace quib::test
