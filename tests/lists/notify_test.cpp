// The notify list's polls: the ISON lines they send, what their answers
// announce, the notify window's rows, $notify and the events, and the online
// states that other traffic keeps silently.
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/frame.h"
#include "app/lifecycle.h"
#include "irc/linefixture.h"
#include "lists/notify.h"
#include "lists/notifywindow.h"
#include "config/settings.h"
#include "remote/definitions.h"

namespace quib::test {
namespace {

class NotifyTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    Connected = true;
    opt.notify = 1;
  }
  static void watch(const Lines& nicks) {
    for (const std::string& n : nicks) addnotifynick(n, "", "");
  }
  // The server's answer to an ISON line.
  void ison(const std::string& nicks) { line(":irc.test 303 me :" + nicks); }
  const Lines& rows() { return win.window(notifywin).list; }
  int count(Hwnd w, const std::string& part) const {
    const Lines all = text(w);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
};

TEST_F(NotifyTest, ThePollPeriodFollowsTheListsLength) {
  const std::pair<int, int> cases[] = {{0, 20}, {30, 20}, {31, 21}, {45, 30},
                                       {60, 40}, {75, 50}, {400, 50}};
  for (const auto& [entries, period] : cases) {
    resetNotify();
    for (int i = 0; i < entries; ++i) addnotifynick("n" + std::to_string(i), "", "");
    setnpause();
    EXPECT_EQ(npause, period) << entries << " entries";
  }
}

TEST_F(NotifyTest, LongListsAreAskedInLinesUnderTheLimitAndDeparturesWaitForTheLast) {
  Lines nicks;
  for (int i = 0; i < 120; ++i) nicks.push_back(fmt::sprintf("nick%05d", i));
  watch(nicks);
  checknotify(true, "nick00119");  // believed on, and in no reply: it left
  sendnotify(1);
  const Lines asked = sent();
  ASSERT_EQ(asked.size(), 3u);
  std::size_t total = 0;
  for (const std::string& l : asked) {
    EXPECT_LT(l.size(), 500u);
    EXPECT_TRUE(l.starts_with("ISON nick"));
    const std::size_t count = static_cast<std::size_t>(std::count(l.begin(), l.end(), ' '));
    EXPECT_LE(count, 49u);
    total += count;
  }
  EXPECT_EQ(total, 120u);
  EXPECT_TRUE(Notifying);
  ison("nick00001 nick00002");
  ison("");
  EXPECT_EQ(count(status, "has left IRC"), 0);
  ison("nick00100");
  EXPECT_FALSE(Notifying);
  EXPECT_EQ(text(status), (Lines{"*** nick00001 is on IRC", "*** nick00002 is on IRC",
                                 "*** nick00100 is on IRC", "*** nick00119 has left IRC"}));
  // The poll's answers are its own: none is shown as a reply.
  EXPECT_EQ(count(status, "nick00001 nick00002"), 0);
}

TEST_F(NotifyTest, ArrivalsAreAnnouncedOnceWithNotesWhoisAndEvents) {
  addnotifynick("+bob", "from work", "");
  addnotifynick("+carol", "", "");
  addnotifynick("dave", "", "");
  opt.lfe = 1;
  szevs.freelines();
  szevs.aline("1:ON NOTIFY:/echo -s came $nick", false, 0);
  szevs.aline("1:ON UNOTIFY:/echo -s went $nick", false, 0);
  ShowNotifywindow();
  sendnotify(1);
  sent();
  // The server may name them in any order; they are announced in the list's.
  ison("dave carol!c@h bob");
  EXPECT_EQ(sent(), (Lines{"WHOIS bob,carol"}));
  EXPECT_EQ(text(status), (Lines{"*** bob is on IRC (from work)", "*** carol is on IRC",
                                 "*** dave is on IRC", "came bob", "came carol", "came dave"}));
  EXPECT_EQ(rows(), (Lines{"bob (from work)", "carol ", "dave "}));
  EXPECT_EQ(notifyOnline(0), "3");
  EXPECT_EQ(notifyOnline(2), "carol");
  EXPECT_EQ(notifyOnline(4), "");

  // The next poll: who is still on is not announced again.
  clearStatus();
  sendnotify(0);
  EXPECT_EQ(sent(), (Lines{"ISON bob carol dave"}));
  ison("bob dave");
  EXPECT_EQ(text(status), (Lines{"*** carol has left IRC", "went carol"}));
  EXPECT_EQ(rows(), (Lines{"bob (from work)", "dave "}));

  // With only the window, nothing is printed; the window and events still work.
  opt.osnnw = 1;
  clearStatus();
  sendnotify(0);
  ison("bob carol dave");
  EXPECT_EQ(text(status), (Lines{"came carol"}));
  EXPECT_EQ(rows(), (Lines{"bob (from work)", "carol ", "dave "}));
}

TEST_F(NotifyTest, OtherTrafficKeepsTheStatesSilently) {
  watch({"bob", "carol"});
  ShowNotifywindow();
  channel("#c", {"me"});
  line(":bob!b@h JOIN :#c");
  EXPECT_EQ(rows(), (Lines{"bob "}));
  // An ISON the user asked for: its nicks are on, and the reply is shown.
  line(":irc.test 303 me :carol zed");
  EXPECT_EQ(rows(), (Lines{"bob ", "carol "}));
  EXPECT_EQ(count(status, "carol zed"), 1);
  clearStatus();
  sendnotify(1);
  ison("bob carol");
  EXPECT_EQ(text(status), Lines{});
  line(":bob!b@h QUIT :bye");
  EXPECT_EQ(rows(), (Lines{"carol "}));
  line(":carol!c@h NICK :carol2");
  EXPECT_EQ(rows(), Lines{});

  // Nobody on: said once, after a poll with report.
  clearStatus();
  sendnotify(1);
  ison("");
  EXPECT_EQ(text(status), (Lines{"*** No one in your notify list is on IRC"}));
}

TEST_F(NotifyTest, PollsFollowTheMainTimerAfterTheFirstMessageOfTheDay) {
  watch({"bob"});
  FirstMOTD = true;
  for (int i = 0; i < 30; ++i) lifecycle::announce(lifecycle::Moment::Tick);
  EXPECT_EQ(sent(), Lines{});
  line(":irc.test 376 me :End of MOTD command");
  EXPECT_EQ(sent(), (Lines{"ISON bob"}));
  ison("bob");
  // The next poll comes npause seconds after this one, once answered.
  for (int i = 0; i < npause; ++i) lifecycle::announce(lifecycle::Moment::Tick);
  EXPECT_EQ(sent(), Lines{});
  lifecycle::announce(lifecycle::Moment::Tick);
  EXPECT_EQ(sent(), (Lines{"ISON bob"}));
  // An unanswered poll holds the next one back.
  for (int i = 0; i < 3 * npause; ++i) lifecycle::announce(lifecycle::Moment::Tick);
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(NotifyTest, BadRepliesAreHarmless) {
  watch({"bob"});
  sendnotify(1);
  sent();
  // Ten thousand nicks, or a reply with none at all.
  std::string many;
  for (int i = 0; i < 10000; ++i) many += fmt::sprintf("x%d ", i);
  ison(many + "bob");
  EXPECT_EQ(text(status), (Lines{"*** bob is on IRC"}));
  line(":irc.test 303 me");
  line(":irc.test 303");
  EXPECT_EQ(text(status), (Lines{"*** bob is on IRC", "irc.test 303 me", "irc.test 303"}));
}

TEST_F(NotifyTest, ArrivalsAlsoShowInTheActiveConversationAndPlayTheirWave) {
  writeFile("in.wav", "RIFF");
  addnotifynick("bob", "", path("in.wav"));
  addnotifynick("carol", "", path("missing.wav"));
  opt.snaw = 1;
  struct Case {
    std::string active;
    bool echoed;
  };
  const Case cases[] = {{"#c", true}, {"dave", true}, {"Serving dave", false}};
  for (const Case& c : cases) {
    WindowRecord* rec = open(c.active);
    ASSERT_NE(rec, nullptr) << c.active;
    activate(rec);
    setnotify();
    win.waves.clear();
    sendnotify(1);
    ison("bob carol");
    EXPECT_EQ(text(rec) == (Lines{"*** bob is on IRC", "*** carol is on IRC"}), c.echoed)
        << c.active;
    // Only a wave file that is there is played.
    EXPECT_EQ(win.waves, (Lines{path("in.wav")})) << c.active;
  }
}

}  // namespace
}  // namespace quib::test
