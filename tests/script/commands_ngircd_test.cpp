// The commands against a real ngircd, as another user on the server sees
// them: the client is driven by the headless event loop as the frame would
// drive it, the other user is a plain blocking client.
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/print.h"
#include "app/window.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "net/connection.h"
#include "script/aliases.h"
#include "script/commands.h"
#include "script/evaluate.h"
#include "support/serverfixture.h"
#include "support/framedriver.h"

namespace quib::test {
namespace {

class CommandsOnNgircdTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    resetCommands();
    identity("quib", "Quib User", "quib@example.org");
  }
  void TearDown() override {
    resetCommands();
    ServerTest::TearDown();
  }

  // A line typed in the window.
  int run(std::string_view line, Hwnd window) {
    return parseinput(window, line, std::nullopt, Mode::Typed);
  }
};

TEST_F(CommandsOnNgircdTest, OtherUserSeesWhatTheCommandsDo) {
  if (!startNgircd()) GTEST_SKIP() << ircd.error();

  ASSERT_EQ(run(fmt::sprintf("/server 127.0.0.1 %d", ircd.port()), status), 1);
  ASSERT_TRUE(runUntil([&] { return Connected && shows(status, "Welcome to the Internet"); }))
      << ::testing::PrintToString(lines(status));

  IrcClient peer;
  ASSERT_TRUE(peer.connect(ircd.port()));
  ASSERT_TRUE(peer.logon("peer"));

  // The first to join is the channel's operator.
  run("/join #quib", status);
  ASSERT_TRUE(runUntil([&] { return exists("#quib") != nullptr; }));
  const Hwnd chan = exists("#quib")->handle;
  ASSERT_TRUE(runUntil([&] { return user("quib", exists("#quib"), kNickStatus) == kStatusOp; }));
  peer.send("JOIN #quib");
  ASSERT_FALSE(peer.waitForText(" 366 peer #quib ").empty());
  ASSERT_TRUE(runUntil([&] { return user("peer", exists("#quib"), kNickStatus) != 0; }));

  // Messages both ways.
  run("/msg peer hello peer", chan);
  EXPECT_EQ(peer.waitForText("PRIVMSG peer :hello peer").rfind(":quib!", 0), 0u);
  peer.send("PRIVMSG quib :hello quib");
  ASSERT_TRUE(runUntil([&] {
    const WindowRecord* q = exists("peer");
    return q && shows(q->handle, "hello quib");
  }));
  run("/say hi channel", chan);
  EXPECT_FALSE(peer.waitForText("PRIVMSG #quib :hi channel").empty());
  run("/me waves", chan);
  EXPECT_FALSE(peer.waitForText("PRIVMSG #quib :\x01"
                                "ACTION waves\x01")
                   .empty());

  run("/topic #quib A topic for tests", chan);
  EXPECT_FALSE(peer.waitForText("TOPIC #quib :A topic for tests").empty());
  ASSERT_TRUE(
      runUntil([&] { return exists("#quib")->topic.find("A topic") != std::string::npos; }));

  run("/nick quib2", chan);
  const std::string nick = peer.waitForText(" NICK ");
  EXPECT_EQ(nick.rfind(":quib!", 0), 0u) << nick;
  EXPECT_NE(nick.find("quib2"), std::string::npos) << nick;
  ASSERT_TRUE(runUntil([&] { return szNickName[wnick] == "quib2"; }));

  run("/kick #quib peer go away", chan);
  const std::string kick = peer.waitForText(" KICK #quib peer");
  EXPECT_NE(kick.find(":go away"), std::string::npos) << kick;
  ASSERT_TRUE(runUntil([&] { return user("peer", exists("#quib"), kNickStatus) == 0; }));

  // Back in the channel, the other user sees us leave the server.
  peer.send("JOIN #quib");
  ASSERT_FALSE(peer.waitForText(" 366 peer #quib ").empty());
  run("/quit bye all", chan);
  const std::string quit = peer.waitForText(" QUIT ");
  EXPECT_NE(quit.find(":quib2!"), std::string::npos) << quit;
  EXPECT_NE(quit.find("bye all"), std::string::npos) << quit;
  EXPECT_TRUE(runUntil([&] { return !Connected; }));
}

// The text of the PRIVMSG lines to target that the other user got, each a
// whole line from us of at most 512 bytes, framed by before and after (a
// CTCP's keyword and delimiter), joined by the blanks they were cut at.
std::string relayedText(const IrcClient& peer, const std::string& target,
                        const std::string& before = "", const std::string& after = "") {
  std::string joined;
  const std::string marker = " PRIVMSG " + target + " :" + before;
  for (const std::string& line : peer.received()) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos || line.rfind(":quib!", 0) != 0) continue;
    EXPECT_LE(line.size() + 2, 512u) << line;
    EXPECT_TRUE(line.ends_with(after)) << line;
    const std::string said = line.substr(at + marker.size(), line.size() - at - marker.size() - after.size());
    joined += joined.empty() ? said : " " + said;
  }
  return joined;
}

TEST_F(CommandsOnNgircdTest, LongMessagesArriveWholeInSeveralLines) {
  if (!startNgircd()) GTEST_SKIP() << ircd.error();
  ASSERT_EQ(run(fmt::sprintf("/server 127.0.0.1 %d", ircd.port()), status), 1);
  ASSERT_TRUE(runUntil([&] { return Connected && shows(status, "Welcome to the Internet"); }));
  IrcClient peer;
  ASSERT_TRUE(peer.connect(ircd.port()));
  ASSERT_TRUE(peer.logon("peer"));
  run("/join #quib", status);
  ASSERT_TRUE(runUntil([&] { return exists("#quib") != nullptr; }));
  peer.send("JOIN #quib");
  ASSERT_FALSE(peer.waitForText(" 366 peer #quib ").empty());
  ASSERT_TRUE(runUntil([&] { return user("peer", exists("#quib"), kNickStatus) != 0; }));
  const Hwnd chan = exists("#quib")->handle;

  // Words of ten bytes, some with a two-byte character, and one long word.
  std::string words;
  for (int i = 0; words.size() < 900; ++i) words += fmt::sprintf("w%03d\xc3\xa9word ", i);
  const std::string text = words + std::string(120, 'x');
  // A command line keeps its first 700 bytes or so; all of those arrive.
  szals.aline("big /msg $1 *2", false, 0);
  parseinput(chan, "/big peer " + text, std::nullopt, Mode::Typed);
  run("/me " + text, chan);
  run("/say end", chan);
  ASSERT_FALSE(peer.waitForText("PRIVMSG #quib :end").empty());
  const std::string toPeer = relayedText(peer, "peer");
  EXPECT_GT(toPeer.size(), 650u);
  EXPECT_EQ(toPeer, text.substr(0, toPeer.size()));
  const std::string acted = relayedText(peer, "#quib", "\x01" "ACTION ", "\x01");
  EXPECT_GT(acted.size(), 650u);
  EXPECT_EQ(acted, text.substr(0, acted.size()));
  EXPECT_TRUE(Connected);
}

}  // namespace
}  // namespace quib::test
