#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/hooks.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/savefailure.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/fixture.h"
#include "support/fulldisk.h"

namespace quib::test {

// Start-up finds the program folder itself: point it at the test's folder.
class StartUpTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetFrame();
    szCHN.clear();
    ::setenv("QUIB_HOME", home.c_str(), 1);
    resetWindows();  // start-up makes its own status window
  }
  void TearDown() override {
    ::unsetenv("QUIB_HOME");
    QuibTest::TearDown();
  }
  bool start(const std::string& ini, const std::string& commandLine = "") {
    if (!ini.empty()) writeFile("quib.ini", ini);
    resetProfiles();
    return StartUp(commandLine);
  }
};

TEST_F(StartUpTest, FirstStartComesUpWithDefaults) {
  ASSERT_TRUE(start(""));
  EXPECT_EQ(szINI, path("quib.ini"));
  EXPECT_TRUE(win.frameCreated);
  EXPECT_EQ(win.frameCaption, "Quib32");
  // Centred, five sixths of the desktop wide and three quarters high.
  EXPECT_EQ(win.frame, (Rect{107, 100, 1173, 700}));
  EXPECT_EQ(win.frameShow, ShowState::Normal);
  ASSERT_NE(statwin, 0);
  EXPECT_EQ(szch.front()->handle, statwin);
  EXPECT_EQ(win.timers[timer::Main], 1000);
  EXPECT_TRUE(InitializedWS);
  EXPECT_EQ(win.menuText[cmd::Connect], "&Connect");
}

// New settings watch for the user's nick; a stored file keeps what it says.
TEST_F(StartUpTest, NewSettingsHighlightTheOwnNick) {
  const struct {
    std::string ini;
    int option;
    std::string words;
  } cases[] = {
      {"", 1, "$me"},
      {"[Quib]\nnick=me\n", 1, "$me"},
      {"[Options]\noptions=0,1,0,0,0\n", 0, ""},
      {"[Options]\noptions=0,1,0,0,1\n[Text]\nhighlight=dog\n", 1, "dog"},
  };
  for (const auto& c : cases) {
    resetWindows();
    std::filesystem::remove(path("quib.ini"));
    ASSERT_TRUE(start(c.ini)) << c.ini;
    EXPECT_EQ(opt.highlight, c.option) << c.ini;
    EXPECT_EQ(textValues.highlight, c.words) << c.ini;
    // As shutdown saves them.
    ASSERT_TRUE(saveoptions() && savetext()) << c.ini;
    const std::string saved = readFile("quib.ini");
    EXPECT_EQ(saved.find("highlight=$me") != std::string::npos, c.words == "$me") << saved;
    EXPECT_NE(saved.find(c.option ? "options=0,1,0,0,1," : "options=0,1,0,0,0,"), std::string::npos)
        << saved;
  }
}

TEST_F(StartUpTest, BannerInTheStatusWindow) {
  ASSERT_TRUE(start(""));
  const WindowRecord* status = findhwnd(statwin);
  ASSERT_FALSE(status->buffer.empty());
  EXPECT_EQ(status->buffer.front().text, "Quib32 v4.52      ");
  EXPECT_EQ(status->buffer.front().value, kInfo);
}

TEST_F(StartUpTest, ASaveThatFailsBeforeTheStatusWindowIsToldThere) {
  // Old-style URLs move to their own file while the settings load, before
  // any window exists.
  std::string ini = "[WWW]\n";
  for (int i = 0; i < 20; ++i)
    ini += "w" + std::to_string(i) + "= URL:http://www.example.org/page DESC:a page\n";
  writeFile("quib.ini", ini);
  testing::internal::CaptureStderr();
  {
    FullDisk full;
    ASSERT_TRUE(start(""));
  }
  const std::string told = "Error writing to file [" + path("urls.ini") + "]: settings not saved";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("quib: " + told + "\n"), std::string::npos);
  const std::vector<std::string> shown = lines(statwin);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Quib32 v4.52      ");
  EXPECT_EQ(shown[1], "*** " + told);
  EXPECT_EQ(readFile("quib.ini"), ini);
  EXPECT_TRUE(changesLost());
  resetSaveFailures();
}

TEST_F(StartUpTest, CaptionCarriesTheApplicationTitle) {
  ASSERT_TRUE(start("[Text]\naptitle=on the road\n"));
  EXPECT_EQ(win.frameCaption, "Quib32 on the road");
}

TEST_F(StartUpTest, FrameComesBackWhereItWasLeft) {
  ASSERT_TRUE(start("[Windows]\nmain=10,800,20,600,2\n"));
  EXPECT_EQ(win.frame, (Rect{10, 20, 810, 620}));
  EXPECT_EQ(win.frameShow, ShowState::Maximized);
}

TEST_F(StartUpTest, SettingsFileFromTheCommandLine) {
  writeFile("other.ini", "[Text]\naptitle=other\n");
  ASSERT_TRUE(start("[Text]\naptitle=main\n", "other.ini"));
  EXPECT_EQ(szINI, path("other.ini"));
  EXPECT_EQ(win.frameCaption, "Quib32 other");
}

TEST_F(StartUpTest, NoMenuCommandIsGreyedAtStart) {
  ASSERT_TRUE(start(""));
  for (int c : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116,
                117, 118, 119, 120, 121, 122, 123})
    EXPECT_FALSE(win.menuEnabled.count(c) && !win.menuEnabled[c]) << c;
}

// A menu item that cannot act (through its accelerator when greyed) says why
// in one line of the status window.
TEST_F(StartUpTest, MenuCommandsThatCannotActSayWhy) {
  ASSERT_TRUE(start(""));
  const struct {
    int command;
    const char* said;
  } cases[] = {
      {cmd::DccSend, "*** Unable to resolve local host for DCC Send"},
  };
  for (const auto& c : cases) {
    const std::size_t before = lines(statwin).size();
    CommandHandler(c.command);
    const std::vector<std::string> now = lines(statwin);
    ASSERT_GT(now.size(), before) << c.said;
    EXPECT_EQ(std::count(now.begin() + before, now.end(), c.said), 1) << c.said;
  }
}

TEST_F(StartUpTest, WindowCommandsOfTheFrame) {
  ASSERT_TRUE(start(""));
  CommandHandler(cmd::Tile);
  win.shift = true;
  CommandHandler(cmd::Tile);
  CommandHandler(cmd::Cascade);
  CommandHandler(cmd::ArrangeIcons);
  CommandHandler(cmd::About);
  EXPECT_EQ(win.arranged, (std::vector<std::string>{"tile", "tileh", "cascade", "icons", "about"}));
}

TEST_F(StartUpTest, StartUpFailsWithoutFrameOrStatusWindow) {
  win.refuseFrame = true;
  EXPECT_FALSE(start(""));
  resetWindows();
  win.refuseFrame = false;
  win.refuseWindows = true;
  EXPECT_FALSE(start(""));
}

struct InitialCase {
  const char* ini;
  const char* commandLine;
  std::vector<int> commands;  // posted, in order
  bool beeps;
};

class StartUpInitialRoutines : public StartUpTest,
                               public ::testing::WithParamInterface<InitialCase> {};

TEST_P(StartUpInitialRoutines, ConnectOrAskForTheSetup) {
  const InitialCase& c = GetParam();
  ASSERT_TRUE(start(c.ini, c.commandLine));
  EXPECT_EQ(win.commands, c.commands);
  EXPECT_EQ(win.beeps > 0, c.beeps);
}

namespace {
constexpr const char* kIdentity = "[Quib]\nuser=A Person\nemail=a@x.net\nnick=ap\n";
constexpr const char* kIdentityAndHost =
    "[Quib]\nuser=A Person\nemail=a@x.net\nnick=ap\nhost=XSERVER:irc.x.net:6667\n";
constexpr const char* kNoEmail = "[Quib]\nuser=A Person\nnick=ap\nhost=XSERVER:irc.x.net:6667\n";
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    StartUp, StartUpInitialRoutines,
    ::testing::Values(
        // The setup dialog comes up at every start by default.
        InitialCase{"", "", {102}, false},
        InitialCase{kIdentityAndHost, "", {102}, false},
        InitialCase{"[Options]\noptions3=0,0\n", "", {}, false},
        InitialCase{kIdentityAndHost, "#a", {101, 102}, false},
        InitialCase{kIdentity, "#a", {102}, true},
        InitialCase{kNoEmail, "#a", {102}, true},
        // A server named on the command line is the server to connect to.
        InitialCase{kIdentity, "-sirc.y.net", {101, 102}, false},
        InitialCase{"[Quib]\nuser=A Person\nemail=a@x.net\n", "-sirc.y.net", {102}, true},
        InitialCase{"[Quib]\nuser=A Person\nemail=a@x.net\n", "-sirc.y.net -nap", {101, 102},
                    false}));

TEST_F(StartUpTest, ServerFromTheCommandLineConnectsWithoutAStoredOne) {
  ASSERT_TRUE(start(kIdentity, "-sirc.y.net:7000"));
  ASSERT_EQ(win.commands.front(), cmd::Connect);
  CommandHandler(cmd::Connect);
  const WindowRecord* status = findhwnd(statwin);
  const bool connecting =
      std::any_of(status->buffer.begin(), status->buffer.end(),
                  [](const LineNode& n) { return n.text == "*** Connecting to irc.y.net (7000)"; });
  EXPECT_TRUE(connecting);
  resetConnection();
}

TEST_F(StartUpTest, ConnectOnStartOption) {
  ASSERT_TRUE(start(std::string(kIdentityAndHost) + "[Options]\noptions=1\n"));
  EXPECT_EQ(win.commands, (std::vector<int>{101, 102}));
}

}  // namespace quib::test

namespace quib::test {

// The frame's timers once start-up has run.
class StartUpTimers : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    ASSERT_TRUE(start(""));
  }
  void TearDown() override {
    Connected = Connecting = false;
    Sock = -1;
    connectretries = connecttimeout = 0;
    StartUpTest::TearDown();
  }
};

TEST_F(StartUpTimers, BeepTrainBeepsOncePerTickThenStops) {
  opt.delay = 70;
  dobeeps(3);
  EXPECT_EQ(win.timers[timer::Beep], 70);
  dobeeps(5);  // a train already runs
  const int before = win.beeps;
  for (int i = 0; i < 3; ++i) FrameTimer(timer::Beep);
  EXPECT_EQ(win.beeps, before + 3);
  EXPECT_FALSE(win.timers.count(timer::Beep));
  EXPECT_FALSE(BeepTimer);
  dobeeps(1);
  EXPECT_TRUE(win.timers.count(timer::Beep));
}

TEST_F(StartUpTimers, ConnectTimersFireOnce) {
  win.timers[timer::FreshConnect] = 100;
  win.timers[timer::ConnectRetry] = 1500;
  FrameTimer(timer::ConnectRetry);
  EXPECT_FALSE(win.timers.count(timer::FreshConnect));
  EXPECT_FALSE(win.timers.count(timer::ConnectRetry));
  EXPECT_TRUE(win.timers.count(timer::Main));
}

TEST_F(StartUpTimers, ConnectTimeOutCountsOnlyWhileRetrying) {
  Connecting = true;
  connectretries = 2;
  connecttimeout = 2;
  FrameTimer(timer::Main);
  EXPECT_EQ(connecttimeout, 2);  // retrying is off
  opt.rtc = 1;
  FrameTimer(timer::Main);
  EXPECT_EQ(connecttimeout, 1);
  FrameTimer(timer::Main);  // the attempt fails and the retry is scheduled
  EXPECT_TRUE(win.timers.count(timer::ConnectRetry));
  const WindowRecord* status = findhwnd(statwin);
  const auto timedOut = std::find_if(status->buffer.begin(), status->buffer.end(), [](auto& n) {
    return n.text == "*** Connection attempt timed out...";
  });
  ASSERT_NE(timedOut, status->buffer.end());
  EXPECT_EQ(timedOut->value, kFeedback);
}

TEST_F(StartUpTimers, OnlineClockCarriesIntoMinutesAndHoursWhileConnected) {
  opt.olt = 1;
  opt.olth = 1;
  opt.oltm = 59;
  opt.olts = 50;
  oltimer = std::time(nullptr) - 125;
  FrameTimer(timer::Main);
  EXPECT_EQ(opt.olts, 50);  // not connected
  Connected = true;
  Sock = 7;
  oltimer = std::time(nullptr) - 125;
  FrameTimer(timer::Main);
  EXPECT_EQ(opt.olth, 2);
  EXPECT_EQ(opt.oltm, 1);
  EXPECT_GE(opt.olts, 55);
}

}  // namespace quib::test
