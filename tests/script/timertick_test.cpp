// Timers running on the main timer's clock: when their commands run, in
// which window, with which parameters, and what a command that changes the
// timers does to the tick.
#include <gtest/gtest.h>

#include <ctime>

#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "net/connection.h"
#include "script/clientfixture.h"
#include "support/frameclock.h"

namespace quib::test {
namespace {

class TimerTick : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ws().startTimer(timer::Main, 1000);
  }

  // The seconds (main timer ticks) at which the window showed "go".
  std::vector<int> runs(Hwnd window, int seconds) {
    std::vector<int> at;
    for (int s = 1; s <= seconds; ++s) {
      const std::size_t before = text(window).size();
      clock.advance(1000);
      const Lines now = text(window);
      for (std::size_t i = before; i < now.size(); ++i)
        if (now[i] == "go") at.push_back(s);
    }
    return at;
  }

  FrameClock clock{win};
};

struct RunCase {
  const char* line;
  int seconds;
  std::vector<int> runs;
  bool halted;  // "* Timer5 halted" shown
  bool left;    // the timer is still there afterwards
};

class TimerRuns : public TimerTick, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TimerRuns, RunsEveryDelayForItsRepetitions) {
  const RunCase& c = GetParam();
  run(c.line, a->handle);
  clearAll();
  EXPECT_EQ(runs(a->handle, c.seconds), c.runs) << c.line;
  const Lines shown = text(a);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "* Timer5 halted"), c.halted ? 1 : 0);
  EXPECT_EQ(!timerln.empty(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerRuns,
    ::testing::Values(RunCase{"/timer5 3 2 /echo go", 8, {2, 4, 6}, true, false},
                      RunCase{"/timer5 0 3 /echo go", 10, {3, 6, 9}, false, true},
                      RunCase{"/.timer5 1 1 /echo go", 3, {1}, false, false},
                      // Negative repetitions run without end.
                      RunCase{"/timer5 -4 1 /echo go", 3, {1, 2, 3}, false, true},
                      RunCase{"/timer5 99999999999999999999 2 /echo go", 4, {2, 4}, false, true},
                      RunCase{"/timer5 x 2 /echo go", 4, {2, 4}, false, true},
                      RunCase{"/timer5 1 99999999999 /echo go", 5, {}, false, true},
                      // Stopped by its own command: it ends when the command returns.
                      RunCase{"/timer5 0 2 /echo go | /timer5 off", 6, {2}, true, false}));

TEST_F(TimerTick, NothingCountsWhileDisconnectedAndANewConnectionDeletesTimers) {
  run("/timer1 0 2 /echo go", a->handle);
  Connected = false;
  EXPECT_EQ(runs(a->handle, 5), std::vector<int>{});
  EXPECT_EQ(timerln.front().counter, 0);
  Connected = true;
  EXPECT_EQ(runs(a->handle, 2), std::vector<int>{2});
  lifecycle::announce(lifecycle::Moment::Connect);
  EXPECT_TRUE(timerln.empty());
}

TEST_F(TimerTick, ACommandThatDeletesOrReplacesTimersLeavesTheTickSound) {
  // Timer1 deletes every timer during its run: a beep, and timer2 never runs.
  run("/timer1 0 1 /timers off", a->handle);
  run("/timer2 0 1 /echo go", a->handle);
  const int beeps = win.beeps;
  EXPECT_EQ(runs(a->handle, 2), std::vector<int>{});
  EXPECT_EQ(win.beeps, beeps + 1);
  EXPECT_TRUE(timerln.empty());

  // Timer1 makes a new timer of its own number: the new one stays.
  run("/timer1 0 1 /timer1 0 2 /echo go", a->handle);
  EXPECT_EQ(runs(a->handle, 3), std::vector<int>{3});
  ASSERT_EQ(timerln.size(), 1u);
  EXPECT_EQ(timerln.front().command, "/echo go");
}

TEST_F(TimerTick, RunsInTheStatusWindowOnceItsWindowHasClosed) {
  run("/timer1 0 1 /echo go", b->handle);
  closewindow(b->handle);
  EXPECT_EQ(runs(status, 1), std::vector<int>{1});
}

TEST_F(TimerTick, KeepsTheParametersOfTheAliasThatMadeIt) {
  parseinput(a->handle, "/timer7 1 2 /echo $2 $1", std::string_view("p1 p2"), Mode::Script);
  clock.advance(2000);
  EXPECT_EQ(text(a), (Lines{"* Timer7 activated", "p2 p1", "* Timer7 halted"}));
}

struct StartCase {
  const char* start;
  int hour, minute;
  bool taken;
};

class StartTime : public TimerTick, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTime, IsTakenDuringItsMinuteAndTheOneAfter) {
  const StartCase& c = GetParam();
  run(std::string("/timer1 ") + c.start + " 1 1 /echo go", a->handle);
  clearAll();
  std::tm now{};
  now.tm_hour = c.hour;
  now.tm_min = c.minute;
  timertick(now);
  // With a delay of one second the activating tick runs the command.
  EXPECT_EQ(text(a), c.taken ? (Lines{"go", "* Timer1 halted"}) : Lines{}) << c.start;
  EXPECT_EQ(timerln.empty(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(Timers, StartTime,
                         ::testing::Values(StartCase{"10:30", 10, 29, false},
                                           StartCase{"10:30", 10, 30, true},
                                           StartCase{"10:30", 10, 31, true},
                                           StartCase{"10:30", 10, 32, false},
                                           StartCase{"10:30", 11, 30, false},
                                           StartCase{"23:59", 0, 0, false},
                                           StartCase{"23:59", 23, 59, true},
                                           StartCase{"0:0", 0, 1, true}));

TEST_F(TimerTick, TenThousandTimersAreNumberedAndAllRun) {
  for (int i = 0; i < 10000; ++i) run("/.timer 0 5 /set %t 1", status);
  ASSERT_EQ(timerln.size(), 10000u);
  EXPECT_EQ(timerln.front().number, 1);
  EXPECT_EQ(timerln.back().number, 10000);
  run("/.timer20 off", status);
  run("/.timer 1 1 /echo go", a->handle);
  EXPECT_EQ(timerln.size(), 10000u);
  clearAll();
  clock.advance(1000);
  EXPECT_EQ(text(a), Lines{"go"});
  EXPECT_EQ(timerln.size(), 9999u);
}

}  // namespace
}  // namespace quib::test
