// The ignore, auto-op and protect lists acting on what real users do on a
// real ngircd: bob, carol and amy are the test's own clients.
#include <gtest/gtest.h>

#include <string>

#include "app/frame.h"
#include "app/lifecycle.h"
#include "irc/delayedops.h"
#include "lists/autoop.h"
#include "lists/ignore.h"
#include "lists/notify.h"
#include "watchfixture.h"

namespace quib::test {
namespace {

class WatchNgircdTest : public WatchServerTest {};

// Each kind of ignore drops only its kind; every other kind still shows.
TEST_F(WatchNgircdTest, EachIgnoreKindDropsOnlyItsMessages) {
  IrcClient bob;
  ASSERT_TRUE(logOn(bob, "bob"));
  ASSERT_TRUE(joined(bob, "bob", "#chan"));
  ASSERT_TRUE(joined(bob, "bob", "#elsewhere"));
  ASSERT_TRUE(logOn("#chan"));
  opt.siaw = 0;  // invitations in the status window
  struct Case {
    std::string kinds;
    // private, channel, notice, ctcp, invite: whether each is seen
    bool seen[5];
  };
  const Case cases[] = {
      {",private", {false, true, true, true, true}},
      {",channel", {true, false, true, true, true}},
      {",notice", {true, true, false, true, true}},
      {",ctcp", {true, true, true, false, true}},
      {",invite", {true, true, true, true, false}},
      {"", {false, false, false, false, false}},
      // An exception for bob lets everything through.
      {"except", {true, true, true, true, true}},
  };
  int round = 0;
  for (const Case& c : cases) {
    ++round;
    szignore.freelines();
    if (c.kinds == "except") {
      szignore.aline("*!*@*", false, 0);
      szignore.aline("bob!*@*,except", false, 0);
    } else {
      szignore.aline("bob!*@*" + c.kinds, false, 0);
    }
    ignorelistchanged();
    opt.ignore = 1;
    const std::string tag = std::to_string(round);
    const int pings = count(kStatusName, "[bob PING]");
    const int invites = count(kStatusName, "invites you to join #elsewhere");
    bob.send("PRIVMSG alice :private " + tag);
    bob.send("PRIVMSG #chan :channel " + tag);
    bob.send("NOTICE alice :notice " + tag);
    bob.send("PRIVMSG alice :\x01PING " + tag + "\x01");
    bob.send("INVITE alice #elsewhere");
    ASSERT_TRUE(syncWith(bob));
    const bool seen[5] = {
        count("bob", "private " + tag) > 0,
        count("#chan", "<bob> channel " + tag) > 0,
        count("#chan", "-bob- notice " + tag) > 0,
        count(kStatusName, "[bob PING]") > pings,
        count(kStatusName, "invites you to join #elsewhere") > invites,
    };
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(seen[k], c.seen[k]) << "entry kinds '" << c.kinds << "', message kind " << k;
  }
  // With the list switched off nothing is ignored.
  szignore.freelines();
  szignore.aline("bob!*@*", false, 0);
  ignorelistchanged();
  opt.ignore = 0;
  bob.send("PRIVMSG #chan :list off");
  EXPECT_TRUE(waitShown("#chan", "<bob> list off"));
}

// Our own ticks of the main timer, one a second in the real program.
void tick() {
  lifecycle::announce(lifecycle::Moment::Tick);
}

TEST_F(WatchNgircdTest, AutoOpOnJoinComesAfterTheRandomDelay) {
  ASSERT_TRUE(logOn("#chan"));  // first on the channel: its op
  WindowRecord* rec = channelWindow("#chan");
  arauto(ListEdit::Add, "bob", "#chan");
  opt.raod = 1;
  IrcClient bob;
  ASSERT_TRUE(logOn(bob, "bob"));
  ASSERT_TRUE(joined(bob, "bob", "#chan"));
  ASSERT_TRUE(syncWith(bob));
  ASSERT_EQ(user("bob", rec, kNickStatus), kStatusNormal);
  int ticks = 0;
  while (user("bob", rec, kNickStatus) != kStatusOp && ticks < 12) {
    tick();
    ++ticks;
    ASSERT_TRUE(syncWithServer());
  }
  EXPECT_GE(ticks, 4);
  EXPECT_LE(ticks, 10);
  EXPECT_FALSE(bob.waitForText("MODE #chan +o bob").empty());

  // Without the delay the op goes at once; a joiner who left before the
  // delay ran out is not opped when back without a new join's delay.
  IrcClient carol;
  ASSERT_TRUE(logOn(carol, "carol"));
  arauto(ListEdit::Add, "carol", "");
  opt.raod = 0;
  ASSERT_TRUE(joined(carol, "carol", "#chan"));
  EXPECT_TRUE(runUntil([&] { return user("carol", rec, kNickStatus) == kStatusOp; }));

  IrcClient amy;
  ASSERT_TRUE(logOn(amy, "amy"));
  arauto(ListEdit::Add, "amy", "");
  opt.raod = 1;
  ASSERT_TRUE(joined(amy, "amy", "#chan"));
  amy.send("PART #chan");
  ASSERT_TRUE(syncWith(amy));
  for (int i = 0; i < 12; ++i) tick();
  ASSERT_TRUE(syncWithServer());
  EXPECT_TRUE(popln.empty());
  EXPECT_EQ(count("#chan", "+o amy"), 0);
}

TEST_F(WatchNgircdTest, ProtectionAnswersADeopAKickAndABan) {
  opt.mil = 1;  // a ban is judged by the addresses we know
  ASSERT_TRUE(logOn("#chan"));
  IrcClient bob, carol;
  ASSERT_TRUE(logOn(bob, "bob") && joined(bob, "bob", "#chan"));
  ASSERT_TRUE(logOn(carol, "carol") && joined(carol, "carol", "#chan"));
  carol.send("PRIVMSG #chan :here");  // leaves carol's address with us
  Sendline("MODE #chan +oo bob carol\n", 0);
  ASSERT_FALSE(bob.waitForText("MODE #chan +oo bob carol").empty());
  arprotect(ListEdit::Add, "carol", "#chan");
  ASSERT_TRUE(syncWith(carol));

  bob.send("MODE #chan -o carol");
  ASSERT_TRUE(waitShown("#chan", "*** bob sets mode: -o carol"));
  EXPECT_FALSE(bob.waitForText(":alice!~alice@127.0.0.1 MODE #chan -o bob").empty());
  Sendline("MODE #chan +o bob\n", 0);
  ASSERT_FALSE(bob.waitForText("MODE #chan +o bob").empty());
  bob.send("MODE #chan +b carol!*@*");
  ASSERT_TRUE(waitShown("#chan", "*** bob sets mode: +b carol!*@*"));
  EXPECT_FALSE(bob.waitForText(":alice!~alice@127.0.0.1 MODE #chan -o bob").empty());
  EXPECT_FALSE(bob.waitForText(":alice!~alice@127.0.0.1 MODE #chan -b carol!*@*").empty());

  Sendline("MODE #chan +o bob\n", 0);
  ASSERT_FALSE(bob.waitForText("MODE #chan +o bob").empty());
  bob.send("KICK #chan carol :out");
  ASSERT_TRUE(waitShown("#chan", "*** carol was kicked by bob"));
  EXPECT_FALSE(bob.waitForText(":alice!~alice@127.0.0.1 KICK #chan bob").empty());

  // Once we are no op nothing is answered.
  ASSERT_TRUE(joined(carol, "carol", "#chan"));
  IrcClient amy;
  ASSERT_TRUE(logOn(amy, "amy") && joined(amy, "amy", "#chan"));
  Sendline("MODE #chan +oo amy carol\n", 0);
  Sendline("MODE #chan -o alice\n", 0);
  ASSERT_TRUE(waitShown("#chan", "*** alice sets mode: -o alice"));
  amy.send("MODE #chan -o carol");
  ASSERT_TRUE(waitShown("#chan", "*** amy sets mode: -o carol"));
  ASSERT_TRUE(syncWithServer());
  amy.send("PING :last");
  const std::string next = amy.waitFor([](const std::string& l) {
    return l.find(" MODE #chan -o amy") != std::string::npos || l.find(" PONG ") != std::string::npos;
  });
  EXPECT_EQ(next.find("MODE"), std::string::npos) << next;
}

TEST_F(WatchNgircdTest, NotifySeesASecondClientSignOnAndOff) {
  addnotifynick("bob", "a friend", "");
  opt.notify = 1;
  opt.pnoc = 1;
  ASSERT_TRUE(logOn());
  // The first poll follows the message of the day, with the window opened.
  EXPECT_TRUE(waitShown(kStatusName, "*** No one in your notify list is on IRC"));
  ASSERT_NE(notifywin, 0);
  auto pollOnce = [&] {
    for (int i = 0; i <= npause; ++i) tick();
    return runUntil([] { return !Notifying; });
  };
  IrcClient bob;
  ASSERT_TRUE(logOn(bob, "bob"));
  ASSERT_TRUE(pollOnce());
  EXPECT_EQ(count(kStatusName, "*** bob is on IRC (a friend)"), 1);
  EXPECT_EQ(win.window(notifywin).list, std::vector<std::string>{"bob (a friend)"});
  ASSERT_TRUE(pollOnce());
  EXPECT_EQ(count(kStatusName, "*** bob is on IRC"), 1);
  bob.send("QUIT :gone");
  bob.waitForText("ERROR");
  ASSERT_TRUE(pollOnce());
  EXPECT_EQ(count(kStatusName, "*** bob has left IRC"), 1);
  EXPECT_TRUE(win.window(notifywin).list.empty());
}

}  // namespace
}  // namespace quib::test
