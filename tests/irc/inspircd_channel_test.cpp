// A channel on a real InspIRCd with five prefixes (owner, admin, op, halfop,
// voice), NAMESX and UHNAMES: the program logs on as alice and joins #chan,
// where bob, an oper, hands out prefixes to the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/capabilities.h"
#include "irc/isupport.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "net/connection.h"
#include "support/fixture.h"
#include "support/framedriver.h"
#include "support/ircserver.h"
#include "support/pollloop.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

// Each test gets its own server, with IrcClient objects playing the other users. The program's
// side lives in globals, so they are cleared both before and after a test, and runUntil() turns
// the event loop until the awaited state shows.
class InspircdChannelTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetServerState();
    makeStatus();
    InitializedWS = true;
    szUser = "Alice Example";
    szEmail = "alice@example.org";
    szNickName = {"alice", "alice_"};
    szHostName = "127.0.0.1";
    opt.mil = 1;
    // Port is read only once start() has succeeded; a failed start ends SetUp here, and gtest then
    // skips the test body.
    ASSERT_TRUE(ircd.start()) << ircd.error();
    Port = ircd.port();
  }
  void TearDown() override {
    resetServerState();
    InitializedWS = false;
    QuibTest::TearDown();
  }
  static void resetServerState() {
    resetConnection();
    resetNickLists();
    resetReplyGrouping();
    resetServerSupport();
    freeadl();
  }
  bool runUntil(const std::function<bool()>& done) { return test::runUntil(win, loop, done, 8000); }

  // Waits for 366, the end of the NAMES reply, so the client really is on the channel when this
  // returns true. Callers depend on that: prefixes can only be given to members.
  bool onChannel(IrcClient& client, const std::string& nick) {
    if (!client.connect(ircd.port()) || !client.logon(nick)) return false;
    client.send("JOIN #chan");
    return !client.waitForText(" 366 " + nick + " #chan ").empty();
  }
  WindowRecord* chan() const { return channelWindow("#chan"); }
  const Lines& box() { return win.window(chan()->handle).list; }
  // Compares the whole nick list, order included. chan() is tested first because box()
  // dereferences it and the window does not exist until the join has come through.
  bool shows(const Lines& nicks) {
    return runUntil([&] { return chan() && box() == nicks; });
  }

  PollLoop loop;
  Inspircd ircd;
};

TEST_F(InspircdChannelTest, EveryPrefixIsListedAndFollowedThroughModesNicksAndQuits) {
  IrcClient bob, adm, half, voic, plain, peer;
  ASSERT_TRUE(onChannel(bob, "bob"));
  for (auto [client, nick] : {std::pair{&adm, "adm"}, {&half, "half"}, {&voic, "voic"},
                              {&plain, "plain"}, {&peer, "peer"}})
    ASSERT_TRUE(onChannel(*client, nick));
  bob.send("OPER oper operpass");
  bob.send("SAMODE #chan +qaohv peer adm bob half voic");
  bob.send("SAMODE #chan +v peer");
  // bob's commands are handled in the order sent, so seeing the last one means the earlier
  // prefixes are set before alice joins. The first SAMODE starts with +q and cannot match this
  // text.
  ASSERT_FALSE(bob.waitForText("MODE #chan +v").empty());

  joinstr = "#chan";
  DoInitConnect(1);
  // Every prefix of peer came in: taking the owner leaves the voice.
  ASSERT_TRUE(shows({"~peer", "&adm", "@bob", "%half", "+voic", "alice", "plain"}))
      << testing::PrintToString(chan() ? box() : Lines{});
  EXPECT_EQ(user("BOB", chan(), kNickStatus), kStatusOp);
  // voic joined before alice, so she saw no JOIN line from it; the address has to come from what
  // the server sends after her own join.
  std::string address;
  EXPECT_TRUE(findnick("voic", address));
  EXPECT_EQ(address, "voic!voic@127.0.0.1");

  struct Step {
    const char* doing;
    IrcClient* who;
    const char* line;
    Lines nicks;
  };
  // Each step starts from the list the one before it left, so their order matters. The list sorts
  // by prefix rank, then by nick: peer without ~ falls back to its voice and lands between alice
  // and voic once alice has one too. The rename keeps &, while half comes back without its prefix
  // and goes last.
  const Step steps[] = {
      {"owner taken", &bob, "SAMODE #chan -q peer",
       {"&adm", "@bob", "%half", "+peer", "+voic", "alice", "plain"}},
      {"halfop and voice", &bob, "MODE #chan +hv plain alice",
       {"&adm", "@bob", "%half", "%plain", "+alice", "+peer", "+voic"}},
      {"admin renamed", &adm, "NICK boss",
       {"&boss", "@bob", "%half", "%plain", "+alice", "+peer", "+voic"}},
      {"halfop left", &half, "PART #chan",
       {"&boss", "@bob", "%plain", "+alice", "+peer", "+voic"}},
      {"voiced quit", &peer, "QUIT :gone", {"&boss", "@bob", "%plain", "+alice", "+voic"}},
      {"halfop back", &half, "JOIN #chan", {"&boss", "@bob", "%plain", "+alice", "+voic", "half"}},
  };
  for (const Step& s : steps) {
    s.who->send(s.line);
    EXPECT_TRUE(shows(s.nicks)) << s.doing << ": " << testing::PrintToString(box());
  }
}

// With the negotiation on, the server's capabilities are taken and acted
// on: the same nick list through multi-prefix and userhost-in-names, live
// lines as without tags, away and host changes kept off the screen.
TEST_F(InspircdChannelTest, CapabilitiesAreNegotiatedAndActedOn) {
  // bob is first on #chan, which makes him its operator; no prefix is handed out here.
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  writeProfile("IRCv3", "caps", std::string_view("on"), szINI);
  joinstr = "#chan";
  DoInitConnect(1);
  ASSERT_TRUE(shows({"@bob", "alice"})) << testing::PrintToString(chan() ? box() : Lines{});
  for (const char* cap : {"multi-prefix", "userhost-in-names", "server-time", "away-notify",
                          "extended-join", "chghost", "cap-notify"})
    EXPECT_TRUE(capEnabled(cap)) << cap;
  std::string address;
  EXPECT_TRUE(findnick("bob", address));
  EXPECT_EQ(address, "bob!bob@127.0.0.1");

  bob.send("AWAY :lunch");
  bob.send("OPER oper operpass");
  bob.send("CHGHOST bob tea.house");
  // Sent last on the same connection, so once hello is on screen the away and host lines before it
  // have been handled too, and the checks below need no wait of their own.
  bob.send("PRIVMSG #chan :hello");
  ASSERT_TRUE(runUntil([&] {
    const Lines all = test::logicalLines(chan());
    return std::find(all.begin(), all.end(), "<bob> hello") != all.end();
  })) << testing::PrintToString(test::logicalLines(chan()));
  EXPECT_TRUE(findnick("bob", address));
  EXPECT_EQ(address, "bob!bob@tea.house");
  for (const std::string& l : test::logicalLines(statusRecord()))
    EXPECT_TRUE(l.find("lunch") == std::string::npos && l.find("tea.house") == std::string::npos) << l;
}

}  // namespace
}  // namespace quib::test
