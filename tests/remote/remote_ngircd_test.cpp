// Remote definitions against a real ngircd: the program logs on as alice
// with a remote.ini of its own and joins #chan; the test's clients (bob,
// the channel's op, and carol, who holds level 5) talk to it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/frame.h"
#include "app/window.h"
#include "config/lists.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "support/serverfixture.h"
#include "support/framedriver.h"

namespace quib::test {
namespace {

constexpr const char* kRemoteIni =
    "[Users]\n"
    "n0=5:carol\n"
    "[Events]\n"
    "n0=1:ON TEXT:!ping*:#:/msg $chan pong $nick\n"
    "n1=5:ON TEXT:!secret*:#:/msg $chan secret for $nick\n"
    "n2=!1:ON JOIN:#chan:/msg $chan welcome $nick\n"
    "n3=1:ON TEXT:!say *:#:/msg $chan said $parms\n"
    "[Raw]\n"
    "n0=391:*:/msg #chan the time is known\n";

class RemoteNgircdTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    writeFile("remote.ini", kRemoteIni);
    ufile = vfile = cfile = efile = rfile = path("remote.ini");
    readremote(RemoteList::All);
    opt.lfe = opt.lfr = opt.lfc = 1;
    if (!startNgircd()) GTEST_SKIP() << ircd.error();
  }

  // What alice said in #chan, as client saw it, while the program runs.
  std::string heard(IrcClient& client, const std::string& text) {
    std::string found;
    runUntil([&] {
      found = client.waitForText(":alice!~alice@127.0.0.1 PRIVMSG #chan :" + text,
                                 std::chrono::milliseconds(5));
      return !found.empty();
    });
    return found;
  }
  static bool said(const IrcClient& client, const std::string& text) {
    const auto& all = client.received();
    return std::any_of(all.begin(), all.end(), [&](const std::string& l) {
      return l.find("PRIVMSG #chan :" + text) != std::string::npos;
    });
  }
};

TEST_F(RemoteNgircdTest, DefinitionsAnswerWhoHoldsTheirLevel) {
  IrcClient bob, carol;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(logOn());

  bob.send("PRIVMSG #chan :!ping me");
  EXPECT_FALSE(heard(bob, "pong bob").empty());

  // A greeting for others who join, not for our own join.
  ASSERT_TRUE(onChannel(carol, "carol"));
  EXPECT_FALSE(heard(bob, "welcome carol").empty());
  EXPECT_FALSE(said(bob, "welcome alice"));

  // Level 5 is carol's; bob has the default level 1.
  bob.send("PRIVMSG #chan :!secret");
  bob.send("PRIVMSG #chan :!ping again");
  EXPECT_FALSE(heard(bob, "pong bob").empty());
  carol.send("PRIVMSG #chan :!secret");
  EXPECT_FALSE(heard(bob, "secret for carol").empty());
  EXPECT_FALSE(said(bob, "secret for bob"));
}

TEST_F(RemoteNgircdTest, ARawDefinitionReactsToAReply) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(logOn());
  Sendline("TIME\n", 0);
  EXPECT_FALSE(heard(bob, "the time is known").empty());
}

// What bob says is only ever a value in the definition: nothing in it is
// evaluated, and the " | quit" in it runs no command.
TEST_F(RemoteNgircdTest, TextFromOthersIsNeverRun) {
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  ASSERT_TRUE(logOn());
  bob.send("PRIVMSG #chan :!say $me %var [ $time ] | quit");
  EXPECT_FALSE(heard(bob, "said !say $me %var [ $time ]").empty());
  bob.send("PRIVMSG #chan :!ping still there");
  EXPECT_FALSE(heard(bob, "pong bob").empty());
  EXPECT_TRUE(Connected);
  EXPECT_EQ(
      std::count_if(bob.received().begin(), bob.received().end(),
                    [](const std::string& l) { return l.find(" QUIT ") != std::string::npos; }),
      0);
}

}  // namespace
}  // namespace quib::test
