// The online timer: the clock counting while connected and the caption
// following it, the time starting again at a connection, and what the
// dialog's Reset, OK and Cancel make of it.
#include "app/onlinetimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/window.h"
#include "config/loadini.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/socket.h"
#include "support/fixture.h"
#include "util/clock.h"

namespace quib::test {
namespace {

class OnlineTimerTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    status = makeStatus();
    szNickName = {"bob", "bob_"};
    szUmode = "[+i]";
    szCHN = "irc.example.org";
    // Counted as connected; no socket is ever used.
    Connected = true;
    Sock = kSomeSocket;
  }
  void TearDown() override {
    Sock = NoSocket;
    Connected = false;
    QuibTest::TearDown();
  }
  void setTime(int h, int m, int s) {
    opt.olth = h;
    opt.oltm = m;
    opt.olts = s;
  }
  std::string caption() { return win.window(status).caption; }

  static constexpr int kSomeSocket = 1 << 20;
  Hwnd status = 0;
};

TEST_F(OnlineTimerTest, ClockCarriesAndTheCaptionFollowsEachNewMinute) {
  const struct {
    const char* name;
    int olt;
    int h, m, s;
    long long elapsed;
    const char* time;
    bool captioned;
  } cases[] = {
      {"a second", 1, 0, 0, 58, 1, "00:00:59", false},
      {"into a minute", 1, 0, 0, 59, 1, "00:01:00", true},
      {"into an hour", 1, 1, 59, 50, 125, "02:01:55", true},
      {"a long sleep", 1, 0, 0, 0, 90061, "25:01:01", true},
      {"hours past 99", 1, 123, 59, 59, 1, "124:00:00", true},
      {"switched off", 0, 0, 0, 59, 5, "00:00:59", false},
      {"clock set back", 1, 0, 0, 59, -30, "00:00:59", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    opt.olt = c.olt;
    setTime(c.h, c.m, c.s);
    win.setCaption(status, "unchanged");
    onlineClock(c.elapsed);
    EXPECT_EQ(onlinetime(), c.time);
    const std::string time = c.time;
    EXPECT_EQ(caption(), c.captioned ? "Status: bob [+i] on irc.example.org (" +
                                           time.substr(0, time.rfind(':')) + ")"
                                     : "unchanged");
  }
}

TEST_F(OnlineTimerTest, AConnectionStartsTheTimeAgainUnlessItIsKept) {
  const struct {
    const char* name;
    int olt, oltc;
    const char* time;
    bool reset;
    const char* caption;
  } cases[] = {
      {"reset on connect", 1, 0, "00:00:00", true, "Status: bob [+i] on irc.example.org (00:00)"},
      {"kept until reset", 1, 1, "03:04:05", false, "Status: bob [+i] on irc.example.org (03:04)"},
      {"switched off", 0, 0, "03:04:05", false, "Status: bob on irc.example.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    opt.olt = c.olt;
    opt.oltc = c.oltc;
    setTime(3, 4, 5);
    textValues.lastreset = "Mon Jan  1 00:00:00 2024";
    Connected = false;
    Connecting = true;
    const std::time_t before = std::time(nullptr);
    ResetConnectValues();
    EXPECT_EQ(onlinetime(), c.time);
    EXPECT_EQ(caption(), c.caption);
    if (!c.reset) {
      EXPECT_EQ(textValues.lastreset, "Mon Jan  1 00:00:00 2024");
      continue;
    }
    // The calendar text of the moment, which may have turned a second.
    const std::vector<std::string> now = {*calendarText(before, true),
                                          *calendarText(before + 1, true)};
    EXPECT_NE(std::find(now.begin(), now.end(), textValues.lastreset), now.end()) << textValues.lastreset;
    EXPECT_LE(before, oltimer);
  }
}

TEST_F(OnlineTimerTest, LastResetReadsNoDateWhenNoneIsKnown) {
  textValues.lastreset.clear();
  EXPECT_EQ(lastresettext(), "[no date]");
  textValues.lastreset = "Tue Feb  2 10:00:00 2027";
  EXPECT_EQ(lastresettext(), "Tue Feb  2 10:00:00 2027");
}

// Reset, then time passes with the dialog open: Cancel gives back the time
// it opened with and keeps the seconds counted meanwhile, OK keeps the reset.
TEST_F(OnlineTimerTest, CancelGivesBackWhatTheDialogStartedWithAndOkStoresIt) {
  opt.olt = 1;
  opt.oltc = 0;
  setTime(1, 2, 3);
  textValues.lastreset = "Mon Jan  1 00:00:00 2024";
  {
    OnlineTimerEdit edit;
    edit.reset();
    EXPECT_EQ(onlinetime(), "00:00:00");
    EXPECT_NE(textValues.lastreset, "Mon Jan  1 00:00:00 2024");
    EXPECT_EQ(caption(), "Status: bob [+i] on irc.example.org (00:00)");
    onlineClock(10);
    edit.setCounting(false);
    onlineClock(20);  // not counted
    EXPECT_EQ(onlinetime(), "00:00:10");
    edit.cancel();
  }
  EXPECT_EQ(opt.olt, 1);
  EXPECT_EQ(onlinetime(), "01:02:13");
  EXPECT_EQ(textValues.lastreset, "Mon Jan  1 00:00:00 2024");
  EXPECT_EQ(caption(), "Status: bob [+i] on irc.example.org (01:02)");
  EXPECT_FALSE(hasSection("Text", szINI));  // Cancel saves nothing

  {
    OnlineTimerEdit edit;
    edit.reset();
    ASSERT_TRUE(edit.ok(true, true));
  }
  const std::string resetAt = textValues.lastreset;
  opt = Options{};
  textValues.lastreset.clear();
  resetProfiles();
  loadoptions();
  EXPECT_EQ(opt.olt, 1);
  EXPECT_EQ(opt.oltc, 1);
  EXPECT_EQ(onlinetime(), "00:00:00");
  EXPECT_EQ(getProfile("Text", "lastreset", "", 61, szINI), resetAt);
}

// A connection that sets the time to zero while the dialog is open is no
// change of the dialog's to take back.
TEST_F(OnlineTimerTest, AResetByAConnectionStandsAfterCancel) {
  opt.olt = 1;
  opt.oltc = 0;
  setTime(1, 2, 3);
  textValues.lastreset = "Mon Jan  1 00:00:00 2024";
  OnlineTimerEdit edit;
  onlineClock(4);
  Connected = false;
  Connecting = true;
  ResetConnectValues();
  const std::string connectedAt = textValues.lastreset;
  onlineClock(5);
  edit.reset();
  onlineClock(6);
  edit.cancel();
  EXPECT_EQ(onlinetime(), "00:00:11");
  EXPECT_EQ(textValues.lastreset, connectedAt);
}

// Switching the clock on counts from that moment, not from the last tick.
TEST_F(OnlineTimerTest, SwitchingOnCountsFromNow) {
  opt.olt = 0;
  setTime(0, 0, 0);
  oltimer = std::time(nullptr) - 500;
  OnlineTimerEdit edit;
  edit.setCounting(true);
  EXPECT_EQ(opt.olt, 1);
  EXPECT_GE(oltimer, std::time(nullptr) - 1);
  edit.setCounting(false);
  EXPECT_EQ(opt.olt, 0);
  EXPECT_EQ(caption(), "Status: bob [+i] on irc.example.org");
}

TEST_F(OnlineTimerTest, AnOpenDialogShowsEachTick) {
  static std::vector<std::string> shown;
  static std::vector<std::string> during;
  shown.clear();
  during.clear();
  setOnlineTimerDialog(
      [] {
        onlineClock(1);
        onlineClock(1);
        during = shown;
        showOnlineTimerDialog();  // already open: nothing
      },
      [] { shown.push_back(onlinetime()); });
  opt.olt = 1;
  setTime(0, 0, 58);
  onlineClock(1);  // no dialog open
  showOnlineTimerDialog();
  EXPECT_EQ(during, (std::vector<std::string>{"00:01:00", "00:01:01"}));
  onlineClock(1);  // closed again
  EXPECT_EQ(shown.size(), 2u);
  setOnlineTimerDialog(nullptr, nullptr);
  const int beeps = win.beeps;
  showOnlineTimerDialog();
  EXPECT_EQ(win.beeps, beeps + 1);
}

}  // namespace
}  // namespace quib::test
