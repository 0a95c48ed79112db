// Exact server lines that a real server will not send on demand, played by
// the scripted server over loopback to the whole program: the connection
// reads and assembles them, the parser and handlers act on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "linefixture.h"
#include "net/connection.h"
#include "net/linebuffer.h"
#include "net/sendline.h"
#include "net/socket.h"
#include "support/fixture.h"
#include "support/framedriver.h"
#include "support/pollloop.h"
#include "support/scriptedserver.h"

namespace quib::test {
namespace {

const std::string kWelcome = ":irc.test 001 alice :Welcome to the scripted network alice";

class ScriptedServerTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    resetNickLists();
    resetReplyGrouping();
    status = makeStatus();
    InitializedWS = true;
    szUser = "Alice Example";
    szEmail = "alice@example.org";
    szNickName = {"alice", "alice_"};
    szHostName = "127.0.0.1";
    // Every line the connection hands to the parser, as it was handed.
    lineSink = [this](std::string_view line) {
      handed.emplace_back(line);
      parseline(line);
      if (const WindowRecord* rec = channelWindow("#chan"))
        captions.push_back(win.window(rec->handle).caption);
    };
  }
  void TearDown() override {
    resetConnection();
    resetNickLists();
    resetReplyGrouping();
    InitializedWS = false;
    QuibTest::TearDown();
  }

  void pumpFrame() { test::pumpFrame(win); }
  bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return test::runUntil(win, loop, done, timeoutMs);
  }

  void connectTo(const ScriptedServer& server) {
    ASSERT_TRUE(server.listening());
    Port = server.port();
    DoInitConnect(1);
  }

  std::vector<Shown> shown(Hwnd w) const {
    std::vector<Shown> out;
    if (const WindowRecord* rec = findhwnd(w))
      for (const LineNode& n : rec->buffer)
        if (n.text != SP) out.push_back({n.text, n.value});
    return out;
  }
  // Where the status window shows a line; -1 when it does not.
  int at(const Shown& line) const {
    const auto all = shown(status);
    const auto it = std::find(all.begin(), all.end(), line);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }
  int count(const std::string& text) const {
    const auto all = shown(status);
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const Shown& s) { return s.text == text; }));
  }
  std::string logonLine() const {
    return "USER alice \"" + szLocalHost + "\" \"127.0.0.1\" :Alice Example";
  }

  Hwnd status = 0;
  PollLoop loop;
  Lines handed;
  Lines captions;  // #chan's caption after each line, once the window is open
};

TEST_F(ScriptedServerTest, NickInUseAtLogonTriesTheAlternativeThenAsks) {
  ScriptedServer server({
      {"USER", ":irc.test 433 * alice :Nickname is already in use\r\n"},
      {"NICK :alice_", ":irc.test 433 * alice_ :Nickname is already in use\r\n"},
      {"NICK carol", ":irc.test 001 carol :Welcome to the scripted network carol\r\n"},
  });
  connectTo(server);
  ASSERT_TRUE(runUntil([&] { return win.window(status).input == "/nick "; }));
  EXPECT_EQ(server.received(), (Lines{"NICK alice", logonLine(), "NICK :alice_"}));
  EXPECT_EQ(win.window(status).caption, "Status: [no nick] [+] on 127.0.0.1");
  EXPECT_GE(at({"alice Nickname is already in use", kNormal}), 0);
  EXPECT_GE(at({"alice_ Nickname is already in use", kNormal}), 0);

  // The nick the user then gives is the one the welcome confirms.
  Sendline("NICK carol\n", 0);
  ASSERT_TRUE(runUntil([&] { return !LoggingNick; }));
  EXPECT_EQ(szNickName[wnick], "carol");
  EXPECT_EQ(win.window(status).caption, "Status: carol [+] on irc.test");
  EXPECT_EQ(server.received().back(), "NICK carol");
}

TEST_F(ScriptedServerTest, ChannelModesOfAPlusAloneLeaveNoModes) {
  joinstr = "#chan";
  ScriptedServer server({
      {"USER", kWelcome + "\r\n:irc.test 376 alice :End of MOTD\r\n"},
      {"JOIN #chan", ":alice!a@h JOIN :#chan\r\n:irc.test 332 alice #chan :Tea at five\r\n"},
      {"MODE #chan", ":irc.test 324 alice #chan +nt\r\n:bob!b@h MODE #chan -nt\r\n"},
      {"MODE #chan", ":irc.test 324 alice #chan +\r\n"},
  });
  connectTo(server);
  ASSERT_TRUE(runUntil([&] {
    return server.received().size() == 5 && !handed.empty() &&
           handed.back() == ":irc.test 324 alice #chan +";
  })) << ::testing::PrintToString(server.received());
  EXPECT_EQ(server.received(),
            (Lines{"NICK alice", logonLine(), "JOIN #chan", "MODE #chan", "MODE #chan"}));
  const WindowRecord* rec = channelWindow("#chan");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->modes, "");
  EXPECT_EQ(captions.back(), "#chan: Tea at five");
  EXPECT_NE(std::find(captions.begin(), captions.end(), "#chan [+nt]: Tea at five"),
            captions.end());
  // Both replies answered the program's own queries: neither is shown.
  for (const Shown& s : shown(status)) EXPECT_EQ(s.text.find("#chan +"), std::string::npos);
}

TEST_F(ScriptedServerTest, ErrorIsShownInColourTwoBeforeTheClose) {
  struct Case {
    const char* line;
    const char* shows;
  };
  const Case cases[] = {
      {"ERROR :Closing link: alice[127.0.0.1] (Bye)", "Closing link: alice[127.0.0.1] (Bye)"},
      {"ERROR :closing LINK: alice (Bye)", "closing LINK: alice (Bye)"},
      {"ERROR :Server going down", "ERROR Server going down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WindowRecord* rec = findhwnd(status);
    rec->buffer.freelines();
    SetupScroll(rec, 1);
    LWBlank = false;
    ScriptedServer server({{"USER", kWelcome + "\r\n" + c.line + "\r\n", true}});
    connectTo(server);
    ASSERT_TRUE(runUntil([&] { return !Connected && !Connecting && count("*** Disconnected"); }));
    const int error = at({c.shows, kInfo});
    EXPECT_GE(error, 0);
    EXPECT_GT(at({"*** Disconnected", kFeedback}), error);
    EXPECT_EQ(Sock, NoSocket);
    loop.runFor(20);
    pumpFrame();
    EXPECT_EQ(server.clients(), 1);
  }
}

TEST_F(ScriptedServerTest, PingSplitBetweenReadsAfterItsCarriageReturn) {
  // The answer to the first PING releases the line feed of the second.
  ScriptedServer server({
      {"USER", kWelcome + "\r\nPING :one\r\nPING :two\r"},
      {"PONG :one", "\n"},
  });
  connectTo(server);
  ASSERT_TRUE(runUntil([&] { return server.received().size() == 4; }));
  EXPECT_EQ(server.received(), (Lines{"NICK alice", logonLine(), "PONG :one", "PONG :two"}));
  EXPECT_NE(server.raw().find("PONG :one\nPONG :two\n"), std::string::npos);
  EXPECT_EQ(handed, (Lines{kWelcome, "PING :one", "PING :two"}));
  EXPECT_EQ(count("PING? PONG!"), 2);
}

TEST_F(ScriptedServerTest, LinesAreCutAtSevenHundredCharacters) {
  const std::string prefix = ":irc.test NOTICE alice :";
  const std::string exact = prefix + std::string(700 - prefix.size(), 'a');
  const std::string over = prefix + std::string(701 - prefix.size(), 'b');
  ScriptedServer server({
      {"USER", kWelcome + "\r\n" + exact + "\r\n" + over + "\r\nPING :after\r\n"},
  });
  connectTo(server);
  ASSERT_TRUE(runUntil([&] { return server.received().size() == 3; }));
  EXPECT_EQ(server.received().back(), "PONG :after");
  // A line that fills the buffer goes at once; its line end then ends an
  // empty one, which the parser ignores.
  EXPECT_EQ(handed, (Lines{kWelcome, exact, "", over.substr(0, 700), "b", "PING :after"}));
  // Both notices are shown whole (wrapped over display lines); the lone
  // rest of the long one is no line of its own.
  auto shownOf = [&](char c) {
    std::size_t n = 0;
    for (const Shown& s : shown(status))
      if (s.colour == kNotice) n += std::count(s.text.begin(), s.text.end(), c);
    return n;
  };
  EXPECT_EQ(shownOf('a'), 700 - prefix.size());
  EXPECT_EQ(shownOf('b'), 700 - prefix.size());
}

// What came before the close of a line is not a line, and a reconnect starts
// its lines afresh.
TEST_F(ScriptedServerTest, ServerThatClosesMidLine) {
  ScriptedServer server({{"USER", kWelcome + "\r\n:irc.test NOTICE alice :half a li", true}});
  opt.rcod = 1;
  connectTo(server);
  ASSERT_TRUE(runUntil([&] { return std::count(handed.begin(), handed.end(), kWelcome) == 2; }))
      << ::testing::PrintToString(handed);
  opt.rcod = 0;
  EXPECT_GE(server.clients(), 2);
  EXPECT_GE(count("*** Disconnected"), 1);
  for (const std::string& line : handed) EXPECT_EQ(line.find("half"), std::string::npos) << line;
  for (const Shown& s : shown(status)) EXPECT_EQ(s.text.find("half"), std::string::npos);
}

}  // namespace
}  // namespace quib::test
