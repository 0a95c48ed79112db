// Commands that need a nick's address ask the server with WHOIS and finish
// when the reply comes: first with scripted reply lines against a socket
// pair, then against a real ngircd.
#include "remote/addressrequests.h"

#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/print.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "lists/dnslookup.h"
#include "net/connection.h"
#include "remote/users.h"
#include "script/commandfixture.h"
#include "script/commands.h"
#include "script/evaluate.h"
#include "services/finger.h"
#include "support/serverfixture.h"
#include "support/framedriver.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

Lines users() {
  Lines out;
  for (const LineNode& n : szfr) out.push_back(n.text);
  return out;
}

class AddressRequestTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    freewi();
    raddr.clear();
    faddr.clear();
  }
  void TearDown() override {
    freewi();
    CommandTest::TearDown();
  }

  // The server's whole answer to WHOIS for bob, as ngircd sends it.
  void whoisBob(const std::string& nick = "bob") {
    line(":irc.test 311 me " + nick + " ~bobby h1.example.org * :Bob Example");
    line(":irc.test 319 me " + nick + " :@#a #b");
    line(":irc.test 312 me " + nick + " irc.test :Test server");
    line(":irc.test 317 me " + nick + " 42 1700000000 :seconds idle, signon time");
    line(":irc.test 318 me " + nick + " :End of WHOIS list");
  }
  void noSuchNick(const std::string& nick) {
    line(":irc.test 401 me " + nick + " :No such nick or channel name");
    line(":irc.test 318 me " + nick + " :End of WHOIS list");
  }
};

TEST_F(AddressRequestTest, BanOfAnUnknownNickWaitsForItsAddress) {
  struct Ban {
    const char* line;
    const char* whois;
    const char* ban;
  };
  const Ban bans[] = {
      {"/ban bob", "WHOIS bob", "MODE #a +b bob!*bobby@h1.example.org"},
      {"/ban bob 2", "WHOIS bob", "MODE #a +b *!*@h1.example.org"},
      {"/ban #b bob 3", "WHOIS bob", "MODE #b +b *!*bobby@*.example.org"},
      {"/ban BOB 4", "WHOIS BOB", "MODE #a +b *!*@*.example.org"},
  };
  for (const Ban& c : bans) {
    SCOPED_TRACE(c.line);
    clearAll();
    EXPECT_EQ(run(c.line, a->handle), 1);
    EXPECT_EQ(sent(), Lines{c.whois});
    ASSERT_EQ(wiln().size(), 1u);
    whoisBob();
    EXPECT_EQ(sent(), Lines{c.ban});
    EXPECT_TRUE(wiln().empty());
    // The reply was the request's: none of it is shown.
    EXPECT_TRUE(shown(status).empty()) << ::testing::PrintToString(text(status));
  }
  EXPECT_TRUE(unbanln.empty());
}

TEST_F(AddressRequestTest, TimedBanOfARequestedAddressIsLiftedLater) {
  run("/ban -u20 bob 2", a->handle);
  sent();
  whoisBob();
  EXPECT_EQ(sent(), Lines{"MODE #a +b *!*@h1.example.org"});
  ASSERT_EQ(unbanln.size(), 1u);
  EXPECT_EQ(unbanln.front().text, "#a *!*@h1.example.org");
  EXPECT_EQ(unbanln.front().value, 20);
  for (int second = 0; second < 20; ++second) tickunbanln();
  EXPECT_EQ(sent(), Lines{"MODE #a -b *!*@h1.example.org"});
}

TEST_F(AddressRequestTest, MasksAndKnownAddressesNeedNoRequest) {
  opt.mil = 1;
  addnick("bob", "~bobby@h1.example.org", false);
  const std::pair<const char*, const char*> bans[] = {
      {"/ban bob 2", "MODE #a +b *!*@h1.example.org"},
      {"/ban #b *!*@evil.example.org", "MODE #b +b *!*@evil.example.org"},
      {"/ban carol!*@*", "MODE #a +b carol!*@*"},
  };
  for (const auto& [command, ban] : bans) {
    SCOPED_TRACE(command);
    run(command, a->handle);
    EXPECT_EQ(sent(), Lines{ban});
  }
  EXPECT_TRUE(wiln().empty());
  opt.mil = 0;
  run("/ban bob", a->handle);
  EXPECT_EQ(sent(), Lines{"WHOIS bob"});
}

TEST_F(AddressRequestTest, ChannelClosedMeanwhileIsNotBannedOn) {
  run("/ban -u30 bob", a->handle);
  sent();
  chfree(a);
  // A window opened meanwhile may get the closed one's handle.
  open("#c");
  whoisBob();
  EXPECT_EQ(sent(), Lines{});
  EXPECT_TRUE(unbanln.empty());
  EXPECT_TRUE(wiln().empty());
}

TEST_F(AddressRequestTest, NoSuchNickEndsTheRequestAndIsShown) {
  run("/ban ghost", a->handle);
  run("/guser 10 ghost", a->handle);
  EXPECT_EQ(sent(), (Lines{"WHOIS ghost", "WHOIS ghost"}));
  noSuchNick("ghost");
  EXPECT_EQ(text(status), Lines{"ghost No such nick or channel name"});
  ASSERT_EQ(wiln().size(), 1u);
  EXPECT_EQ(wiln().front().action, AddressAction::AddUser);
  // The second request is answered by the next WHOIS of that nick.
  whoisBob("ghost");
  EXPECT_EQ(users(), Lines{"10:ghost!*bobby@h1.example.org"});
  EXPECT_TRUE(wiln().empty());
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(AddressRequestTest, TwoRequestsForOneNickAreFinishedOnePerReply) {
  run("/ban bob 2", a->handle);
  run("/guser 10 bob 1", a->handle);
  EXPECT_EQ(sent(), (Lines{"WHOIS bob", "WHOIS bob"}));
  whoisBob();
  EXPECT_EQ(sent(), Lines{"MODE #a +b *!*@h1.example.org"});
  EXPECT_TRUE(users().empty());
  ASSERT_EQ(wiln().size(), 1u);
  whoisBob();
  EXPECT_EQ(users(), Lines{"10:*!*bobby@h1.example.org"});
  EXPECT_EQ(shown(a->handle),
            (std::vector<Shown>{{"* Added bob (*!*bobby@h1.example.org) to user list", 1}}));
  EXPECT_TRUE(wiln().empty());
}

TEST_F(AddressRequestTest, QuietUserRequestsFinishSilently) {
  szfr.aline("10,=20:*!*bobby@h1.example.org", false, 0);
  run("/.ruser 20 bob 1", a->handle);
  whoisBob();
  EXPECT_EQ(users(), Lines{"10:*!*bobby@h1.example.org"});
  EXPECT_TRUE(shown(a->handle).empty());
  EXPECT_TRUE(remoteChanged);
}

TEST_F(AddressRequestTest, OtherWhoisRepliesAreShownAsUsual) {
  run("/ban bob", a->handle);
  sent();
  whoisBob("carol");
  const Lines shownLines = text(status);
  ASSERT_EQ(shownLines.size(), 5u) << ::testing::PrintToString(shownLines);
  EXPECT_EQ(shownLines[0], "carol is ~bobby@h1.example.org * Bob Example");
  EXPECT_EQ(shownLines[1], "carol on @#a #b");
  EXPECT_EQ(shownLines[2], "carol using irc.test Test server");
  EXPECT_EQ(shownLines[3].rfind("carol has been idle ", 0), 0u);
  EXPECT_EQ(shownLines[4], "End of WHOIS list");
  EXPECT_EQ(wiln().size(), 1u);
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(AddressRequestTest, LookupsAndFingersGetTheAddress) {
  struct Prepared {
    AddressAction action;
    std::string* buffer;
    const char* address;
  };
  const Prepared cases[] = {
      // The lookup starts at once with the host part.
      {AddressAction::Dns, &raddr, "h1.example.org"},
      {AddressAction::FingerUser, &faddr, "bobby@h1.example.org"},
      {AddressAction::FingerHost, &faddr, "@h1.example.org"},
  };
  for (const Prepared& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    AddressRequest request;
    request.nick = "bob";
    request.action = c.action;
    addnewwi(request);
    EXPECT_EQ(sent(), Lines{"WHOIS bob"});
    whoisBob();
    EXPECT_EQ(*c.buffer, c.address);
    // A nick the server does not know leaves nothing to look up.
    addnewwi(request);
    sent();
    line(":irc.test 401 me bob :No such nick or channel name");
    EXPECT_EQ(*c.buffer, "");
    line(":irc.test 318 me bob :End of WHOIS list");
    EXPECT_TRUE(wiln().empty());
  }
}

TEST_F(AddressRequestTest, NotConnectedNothingIsQueued) {
  Connected = false;
  clearAll();
  EXPECT_EQ(run("/guser 10 bob", a->handle), 0);
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"*** Not connected to server", 1}}));
  EXPECT_TRUE(wiln().empty());
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(AddressRequestTest, ANewConnectionForgetsTheRequests) {
  run("/ban bob", a->handle);
  run("/guser 1 dan", a->handle);
  EXPECT_EQ(wiln().size(), 2u);
  freewi();
  EXPECT_TRUE(wiln().empty());
  sent();
  whoisBob();
  EXPECT_EQ(sent(), Lines{});
  EXPECT_FALSE(text(status).empty());
}

// Against a real server: another user's address comes from its WHOIS.
class AddressRequestsOnNgircdTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    resetCommands();
    freewi();
    identity("quib", "Quib User", "quib@example.org");
  }
  void TearDown() override {
    resetCommands();
    freewi();
    ServerTest::TearDown();
  }
  int run(const std::string& line, Hwnd window) {
    return parseinput(window, line, std::nullopt, Mode::Typed);
  }
};

TEST_F(AddressRequestsOnNgircdTest, UserAndBanMasksFromWhois) {
  if (!startNgircd()) GTEST_SKIP() << ircd.error();
  ASSERT_EQ(run(fmt::sprintf("/server 127.0.0.1 %d", ircd.port()), status), 1);
  ASSERT_TRUE(runUntil([&] { return Connected && shows(status, "Welcome to the Internet"); }))
      << ::testing::PrintToString(lines(status));

  IrcClient peer;
  ASSERT_TRUE(peer.connect(ircd.port()));
  ASSERT_TRUE(peer.logon("peer"));
  run("/join #quib", status);
  ASSERT_TRUE(runUntil([&] {
    const WindowRecord* rec = exists("#quib");
    return rec && user("quib", exists("#quib"), kNickStatus) == kStatusOp;
  }));
  const Hwnd chan = exists("#quib")->handle;
  peer.send("JOIN #quib");
  ASSERT_FALSE(peer.waitForText(" 366 peer #quib ").empty());

  opt.mil = 0;
  run("/guser 10 peer 3", chan);
  ASSERT_TRUE(runUntil([&] { return !szfr.empty(); }));
  ASSERT_TRUE(runUntil([&] { return wiln().empty(); }));
  const std::string entry = szfr.front().text;
  EXPECT_EQ(entry.rfind("10:*!*", 0), 0u) << entry;
  EXPECT_TRUE(shows(chan, "* Added peer (")) << ::testing::PrintToString(lines(chan));
  EXPECT_FALSE(shows(status, "End of WHOIS")) << ::testing::PrintToString(lines(status));

  // The user entry's mask names the peer as the server sees it.
  const std::string mask = entry.substr(3);
  run("/ban peer 3", chan);
  ASSERT_TRUE(runUntil([&] { return wiln().empty(); }));
  const std::string ban = peer.waitForText("MODE #quib +b");
  EXPECT_NE(ban.find("+b " + mask), std::string::npos) << ban << " for " << mask;

  run("/ban ghost", chan);
  ASSERT_TRUE(runUntil([&] { return wiln().empty() && shows(status, "ghost"); }));
  EXPECT_FALSE(shows(chan, "ghost"));
}

}  // namespace
}  // namespace quib::test
