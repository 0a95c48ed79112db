// Channels, messages and nick changes against a real ngircd on loopback. The
// program logs on as alice and joins #chan after the message of the day; the
// test's own clients (bob, who joins first and is op, and a few others) do
// what the other users of a channel do. Every test runs a server of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "app/recentnicks.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "linefixture.h"
#include "net/connection.h"
#include "net/linebuffer.h"
#include "net/sendline.h"
#include "support/framedriver.h"
#include "support/serverfixture.h"

namespace quib::test {
namespace {

class NgircdChannelTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (!startNgircd()) GTEST_SKIP() << ircd.error();
  }

  WindowRecord* chan() const { return channelWindow("#chan"); }
  std::vector<Shown> shown(const std::string& window) const {
    std::vector<Shown> out;
    if (const WindowRecord* rec = exists(window))
      for (const LineNode& n : rec->buffer)
        if (n.text != SP) out.push_back({n.text, n.value});
    return out;
  }
  bool shows(const std::string& window, const Shown& line) const {
    const auto all = shown(window);
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  bool waitShown(const std::string& window, const Shown& line) {
    return runUntil([&] { return shows(window, line); });
  }
  int count(const std::string& window, const std::string& part) const {
    const auto all = shown(window);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Shown& s) {
      return s.text.find(part) != std::string::npos;
    }));
  }
  // The nick list as the record holds it, written as the list box shows it.
  static Lines nicks(const WindowRecord* rec) {
    Lines out;
    for (const ChannelNick n : channelNicks(rec)) out.push_back(nickDisplay(n.nick, n.status));
    return out;
  }
  const Lines& listBox(const WindowRecord* rec) { return win.window(rec->handle).list; }
  const std::string& caption(const WindowRecord* rec) { return win.window(rec->handle).caption; }
};

TEST_F(NgircdChannelTest, JoinOpensTheChannelWithItsNamesModesAndTopic) {
  IrcClient bob, amy, carol, dave;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(onChannel(amy, "amy"));
  ASSERT_TRUE(onChannel(carol, "Carol"));
  ASSERT_TRUE(onChannel(dave, "dave"));
  bob.send("MODE #chan +o amy");
  bob.send("MODE #chan +v Carol");
  bob.send("TOPIC #chan :Tea at five");
  bob.send("MODE #chan +tn");
  ASSERT_FALSE(bob.waitForText(" MODE #chan +tn").empty());

  ASSERT_TRUE(logOn());
  const WindowRecord* rec = chan();
  ASSERT_FALSE(shown("#chan").empty());
  EXPECT_EQ(shown("#chan").front(), (Shown{"*** Now talking in #chan", kInfo}));
  // Ops, voiced, the rest; each group sorted ignoring case, we among them.
  const Lines expected = {"@amy", "@bob", "+Carol", "alice", "dave"};
  EXPECT_EQ(nicks(rec), expected);
  EXPECT_EQ(listBox(rec), expected);
  EXPECT_EQ(caption(rec), "#chan [+tn]: Tea at five");
  EXPECT_EQ(rec->topic, "Tea at five");
  EXPECT_TRUE(shows(kStatusName, {"#chan Tea at five", kNormal}));
  EXPECT_EQ(count(kStatusName, "#chan topic set by bob on "), 1);
  // The answer to the join's own mode query only sets the caption.
  EXPECT_EQ(count(kStatusName, "+tn"), 0);
  EXPECT_EQ(count("#chan", "+tn"), 0);
  EXPECT_FALSE(bob.waitForText(":alice!~alice@127.0.0.1 JOIN :#chan").empty());
}

TEST_F(NgircdChannelTest, MessagesBothWays) {
  IrcClient bob, carol;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(logOn());

  bob.send("PRIVMSG #chan :hello there");
  EXPECT_TRUE(waitShown("#chan", {"<bob> hello there", kNormal}));

  Sendline("PRIVMSG #chan :hi\n", 0);
  EXPECT_FALSE(bob.waitForText(":alice!~alice@127.0.0.1 PRIVMSG #chan :hi").empty());

  // Private text opens a query window, minimized by default.
  bob.send("PRIVMSG alice :psst");
  ASSERT_TRUE(waitShown("bob", {"<bob> psst", kNormal}));
  const WindowRecord* query = exists("bob");
  EXPECT_EQ(query->kind, WindowKind::Query);
  EXPECT_EQ(win.window(query->handle).state, ShowState::Minimized);

  // With the dedicated window, text from a nick without a query goes there;
  // a query already open keeps its nick.
  opt.udmw = 1;
  ASSERT_TRUE(carol.connect(ircd.port()) && carol.logon("Carol"));
  carol.send("PRIVMSG alice :hey there");
  EXPECT_TRUE(waitShown(kMessageWindowName, {"*Carol* hey there", kNormal}));
  EXPECT_EQ(exists("Carol"), nullptr);
  bob.send("PRIVMSG alice :still here");
  EXPECT_TRUE(waitShown("bob", {"<bob> still here", kNormal}));

  // A notice from someone on our channel shows in that channel.
  bob.send("NOTICE alice :quiet word");
  EXPECT_TRUE(waitShown("#chan", {"-bob- quiet word", kNotice}));
  bob.send("NOTICE #chan :to everyone");
  EXPECT_TRUE(waitShown("#chan", {"-bob:#chan- to everyone", kNotice}));
  EXPECT_EQ(count(kMessageWindowName, "quiet word"), 0);
}

TEST_F(NgircdChannelTest, ModesFollowTheNickListCaptionAndWindow) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(logOn());
  const WindowRecord* rec = chan();
  ASSERT_EQ(nicks(rec), (Lines{"@bob", "alice"}));

  struct Step {
    const char* change;
    Lines nicks;
  };
  // Taking the op leaves the voice the server still gives.
  const Step steps[] = {
      {"+v alice", {"@bob", "+alice"}}, {"+o alice", {"@alice", "@bob"}},
      {"-o alice", {"@bob", "+alice"}}, {"-v alice", {"@bob", "alice"}},
      {"+b x!*@*", {"@bob", "alice"}},  {"+k key", {"@bob", "alice"}},
      {"+l 10", {"@bob", "alice"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.change);
    bob.send(std::string("MODE #chan ") + s.change);
    const Shown line{std::string("*** bob sets mode: ") + s.change, kInfo};
    ASSERT_TRUE(waitShown("#chan", line));
    EXPECT_EQ(nicks(rec), s.nicks);
    EXPECT_EQ(listBox(rec), s.nicks);
  }
  // Key and limit came one after the other: the program asked for the modes
  // again and shows the server's answer in the caption.
  EXPECT_TRUE(runUntil([&] { return rec->modeQuery == 0 && caption(rec) == "#chan [+kl key 10]"; }))
      << caption(rec);
  EXPECT_EQ(count(kStatusName, "sets mode"), 0);
}

TEST_F(NgircdChannelTest, KickedWithRejoinOnComesBack) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  opt.rcwk = 1;
  ASSERT_TRUE(logOn());
  const Hwnd h = chan()->handle;
  // The input line as each server line leaves it.
  std::vector<std::pair<std::string, bool>> input;
  lineSink = [&](std::string_view line) {
    parseline(line);
    if (win.windows.count(h)) input.emplace_back(line, win.window(h).inputEnabled);
  };

  bob.send("KICK #chan alice :out");
  ASSERT_TRUE(waitShown("#chan", {"*** Rejoined channel #chan", kInfo}));
  const auto kick = std::find_if(input.begin(), input.end(), [](const auto& l) {
    return l.first.find(" KICK ") != l.first.npos;
  });
  const auto rejoin = std::find_if(input.begin(), input.end(), [](const auto& l) {
    return l.first.find("alice!~alice@127.0.0.1 JOIN") != l.first.npos;
  });
  ASSERT_NE(kick, input.end());
  ASSERT_NE(rejoin, input.end());
  for (auto l = kick; l != rejoin; ++l) EXPECT_FALSE(l->second) << l->first;
  EXPECT_TRUE(rejoin->second);

  const WindowRecord* rec = chan();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->handle, h);
  EXPECT_FALSE(rec->rejoinPending);
  EXPECT_TRUE(shows("#chan", {"*** You were kicked by bob (out)", kInfo}));
  EXPECT_TRUE(shows("#chan", {"*** Attempting to rejoin...", kFeedback}));
  EXPECT_TRUE(shows(kStatusName, {"*** You were kicked from #chan by bob (out)", kInfo}));
  ASSERT_TRUE(runUntil([&] {
    return listBox(rec) == Lines{"@bob", "alice"};
  })) << ::testing::PrintToString(listBox(rec));
  EXPECT_EQ(nicks(rec), (Lines{"@bob", "alice"}));
}

// The rejoin after a kick knows no key: a keyed channel refuses it, and
// nothing is left to wait for.
TEST_F(NgircdChannelTest, KickedWithRejoinOnFromAKeyedChannel) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  opt.rcwk = 1;
  ASSERT_TRUE(logOn());
  const Hwnd h = chan()->handle;
  bob.send("MODE #chan +k key");
  ASSERT_TRUE(waitShown("#chan", {"*** bob sets mode: +k key", kInfo}));

  bob.send("KICK #chan alice :out");
  ASSERT_TRUE(runUntil([&] { return !chan(); }));
  EXPECT_EQ(win.windows.count(h), 0u);
  EXPECT_TRUE(shows(kStatusName, {"*** You were kicked from #chan by bob (out)", kInfo}));
  EXPECT_TRUE(
      shows(kStatusName, {"#chan unable to rejoin channel (requires the correct key)", kNormal}));
}

TEST_F(NgircdChannelTest, KickedWithRejoinOffLeavesTheChannel) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(logOn());
  const Hwnd h = chan()->handle;

  bob.send("KICK #chan alice :out");
  ASSERT_TRUE(waitShown(kStatusName, {"*** You were kicked from #chan by bob (out)", kInfo}));
  ASSERT_TRUE(syncWithServer());
  EXPECT_EQ(chan(), nullptr);
  EXPECT_EQ(win.windows.count(h), 0u);
  // Not rejoined: the server has only bob there.
  bob.send("NAMES #chan");
  EXPECT_FALSE(bob.waitForText(" 353 bob = #chan :@bob").empty());
}

TEST_F(NgircdChannelTest, NickChangesAndQuits) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(logOn());
  const WindowRecord* rec = chan();
  bob.send("PRIVMSG alice :psst");
  ASSERT_TRUE(waitShown("bob", {"<bob> psst", kNormal}));

  bob.send("NICK bobby");
  ASSERT_TRUE(waitShown("#chan", {"*** bob is now known as bobby", kInfo}));
  EXPECT_EQ(nicks(rec), (Lines{"@bobby", "alice"}));
  EXPECT_EQ(listBox(rec), (Lines{"@bobby", "alice"}));
  // The query follows the nick.
  EXPECT_EQ(exists("bob"), nullptr);
  const WindowRecord* query = exists("bobby");
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(caption(query), "bobby");

  Sendline("NICK alice2\n", 0);
  ASSERT_TRUE(waitShown("#chan", {"*** alice is now known as alice2", kInfo}));
  EXPECT_TRUE(shows(kStatusName, {"*** Your nick is now alice2", kInfo}));
  EXPECT_EQ(nicks(rec), (Lines{"@bobby", "alice2"}));
  EXPECT_EQ(szNickName[0], "alice2");
  EXPECT_EQ(win.window(status).caption, "Status: alice2 [+] on irc.test.local");
  EXPECT_FALSE(bob.waitForText(":alice!~alice@127.0.0.1 NICK :alice2").empty());

  bob.send("QUIT :done");
  ASSERT_TRUE(waitShown("#chan", {"*** bobby has quit IRC (\"done\")", kFeedback}));
  EXPECT_TRUE(shows(kStatusName, {"*** bobby (~bob@127.0.0.1) Quit (\"done\")", kFeedback}));
  EXPECT_EQ(nicks(rec), (Lines{"alice2"}));
  EXPECT_EQ(listBox(rec), (Lines{"alice2"}));
}

// A server that goes away is reconnected when asked; the channels are not
// joined again, since the connect closes their windows and the channels to
// join after the logon went with the old connection.
TEST_F(NgircdChannelTest, ReconnectsAfterTheServerWentAway) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  opt.rcod = 1;
  ASSERT_TRUE(logOn());
  const int port = ircd.port();

  ircd.stop();
  // The loop alone, so the reconnect waits for the new server.
  ASSERT_TRUE(loop.runUntil([&] { return count(kStatusName, "*** Disconnected") == 1; }, 5000));
  EXPECT_FALSE(Connected);
  EXPECT_EQ(std::count(win.commands.begin(), win.commands.end(), cmd::Connect), 1);
  EXPECT_NE(chan(), nullptr);

  ASSERT_TRUE(ircd.start("", port)) << ircd.error();
  ASSERT_TRUE(runUntil([&] { return count(kStatusName, "End of MOTD") == 2; }));
  EXPECT_TRUE(Connected);
  EXPECT_EQ(count(kStatusName, "Welcome to the Internet Relay Network alice"), 2);
  EXPECT_EQ(count(kStatusName, "*** Connecting to 127.0.0.1"), 2);
  EXPECT_EQ(count(kStatusName, "*** Disconnected"), 1);
  ASSERT_TRUE(syncWithServer());
  EXPECT_EQ(chan(), nullptr);
  EXPECT_TRUE(joinstr.empty());
}

TEST_F(NgircdChannelTest, KeptChannelsSayTheServerWentAwayAndAreJoinedAgain) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  opt.rjoc = 1;
  ASSERT_TRUE(logOn());
  bob.send("PRIVMSG alice :still there?");
  ASSERT_TRUE(waitShown("bob", {"<bob> still there?", kNormal}));
  const int port = ircd.port();

  ircd.stop();
  const Shown gone{"*** Disconnected", kFeedback};
  ASSERT_TRUE(waitShown("#chan", gone));
  EXPECT_TRUE(shows("bob", gone));
  EXPECT_EQ(nicks(chan()), Lines{});
  EXPECT_EQ(listBox(chan()), Lines{});

  ASSERT_TRUE(ircd.start("", port)) << ircd.error();
  DoInitConnect(1);
  ASSERT_TRUE(waitShown("#chan", {"*** Rejoined channel #chan", kInfo}));
  ASSERT_TRUE(runUntil([&] { return chan()->modeQuery == 0; }));
  EXPECT_EQ(nicks(chan()), Lines{"@alice"});
  EXPECT_EQ(listBox(chan()), Lines{"@alice"});
}

}  // namespace
}  // namespace quib::test
