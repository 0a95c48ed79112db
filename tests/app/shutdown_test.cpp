#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/startup.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/savefailure.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/fixture.h"
#include "support/fulldisk.h"

namespace quib::test {

namespace {

// Counts the times a file of the folder is replaced (written through a
// temporary file and a rename).
class RenameWatch {
 public:
  RenameWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
    ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~RenameWatch() { ::close(fd_); }
  int count(const std::string& name) {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
        if (e->len && name == e->name) ++seen_;
        i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return seen_;
  }

 private:
  int fd_;
  int seen_ = 0;
};

class ShutdownTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetFrame();
    szCHN.clear();
    ::setenv("QUIB_HOME", home.c_str(), 1);
    resetWindows();
    resetProfiles();
    ASSERT_TRUE(StartUp(""));
    opt.iqw = 0;
  }
  void TearDown() override {
    ::unsetenv("QUIB_HOME");
    resetSaveFailures();
    QuibTest::TearDown();
  }
};

const char* const kWinsockQuestion =
    "Quib Warning!: Quib is still trying to initialize Winsock...\rif you quit now this WILL "
    "cause problems!\r\r     Are you sure you want to quit?";

}  // namespace

TEST_F(ShutdownTest, NoAnswerKeepsTheProgramRunning) {
  InitializedWS = false;
  EXPECT_FALSE(FrameClose(true));
  ASSERT_EQ(win.questions.size(), 1u);
  EXPECT_EQ(win.questions[0], kWinsockQuestion);
  EXPECT_TRUE(win.frameVisible);
  EXPECT_TRUE(win.frameCreated);
  EXPECT_FALSE(win.quitRequested);
  EXPECT_NE(findhwnd(statwin), nullptr);
  EXPECT_TRUE(win.timers.count(timer::Main));
}

TEST_F(ShutdownTest, YesGoesOn) {
  InitializedWS = false;
  win.answers.push_back(Answer::Yes);
  EXPECT_TRUE(FrameClose(true));
  EXPECT_TRUE(win.quitRequested);
  EXPECT_FALSE(win.frameCreated);
}

TEST_F(ShutdownTest, NothingIsAskedOnceStarted) {
  EXPECT_TRUE(FrameClose(true));
  EXPECT_TRUE(win.questions.empty());
}

TEST_F(ShutdownTest, NothingIsAskedWhenTheSessionEnds) {
  InitializedWS = false;
  EXPECT_TRUE(FrameClose(false));
  EXPECT_TRUE(win.questions.empty());
  EXPECT_TRUE(win.quitRequested);
}

TEST_F(ShutdownTest, ExitCommandShutsDown) {
  CommandHandler(cmd::Exit);
  EXPECT_TRUE(win.quitRequested);
}

TEST_F(ShutdownTest, EveryWindowClosesAndTimersStop) {
  MakeNewWindow("#c");
  MakeNewWindow("bob");
  MakeNewWindow("Channels List");
  dobeeps(3);
  win.timers[timer::FreshConnect] = 100;
  ASSERT_TRUE(FrameClose(false));
  EXPECT_TRUE(szch.empty());
  EXPECT_TRUE(win.windows.empty());
  EXPECT_TRUE(win.timers.empty());
  EXPECT_FALSE(BeepTimer);
  EXPECT_EQ(statwin, 0);
  EXPECT_EQ(listwin, 0);
  EXPECT_FALSE(win.frameVisible);
}

TEST_F(ShutdownTest, SettingsAreWrittenCompletelyInOneGo) {
  const Hwnd query = MakeNewWindow("bob");
  win.window(query).rect = {11, 12, 311, 212};
  const Hwnd chan = MakeNewWindow("#c");
  win.window(chan).rect = {21, 22, 421, 322};
  win.frame = {5, 6, 805, 606};
  RenameWatch watch(home.string());
  ASSERT_TRUE(FrameClose(false));
  EXPECT_EQ(watch.count("quib.ini"), 1);

  resetProfiles();
  const std::string ini = szINI;
  EXPECT_EQ(getProfile("Windows", "main", "", 700, ini), "5,800,6,600,0");
  EXPECT_EQ(getProfile("Windows", "wquery", "", 700, ini), "11,300,12,200,0");
  EXPECT_EQ(getProfile("Windows", "wchannel", "", 700, ini), "21,400,22,300,0");
  for (const char* section : {"Options", "Text", "Dirs", "Clicks"})
    EXPECT_TRUE(hasSection(section, ini)) << section;
  for (const char* key : {"options", "options2", "options3", "options4", "options5", "options6"})
    EXPECT_NE(getProfile("Options", key, "", 700, ini), "") << key;
}

TEST_F(ShutdownTest, AFailedSaveIsToldInTheStatusWindowWhileItIsOpen) {
  const std::string told = "Error writing to file [" + szINI + "]: settings not saved";
  testing::internal::CaptureStderr();
  {
    FullDisk full;
    EXPECT_FALSE(writeProfile("Text", "quit", std::string(1000, 'x'), szINI));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quib: " + told + "\n");
  EXPECT_EQ(lines(statwin).back(), "*** " + told);
  EXPECT_TRUE(changesLost());
  // A later save that works clears it.
  EXPECT_TRUE(writeProfile("Text", "quit", "bye", szINI));
  EXPECT_FALSE(changesLost());
}

TEST_F(ShutdownTest, AFailedSaveAtShutdownIsToldAndTheOldFileKept) {
  const std::string before = "[Quib]\nnick=me\n";
  writeFile("quib.ini", before);
  resetProfiles();
  testing::internal::CaptureStderr();
  {
    FullDisk full;
    ASSERT_TRUE(FrameClose(false));
  }
  // The windows are gone by then: standard error, and the exit status.
  // The first start's server list could not be written either.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quib: Error writing to file [" + szServersFile + "]: settings not saved\n" +
                "quib: Error writing to file [" + szINI + "]: settings not saved\n");
  EXPECT_TRUE(changesLost());
  EXPECT_EQ(readFile("quib.ini"), before);
}

TEST_F(ShutdownTest, MaximizedFrameKeepsItsNormalRectangle) {
  win.frame = {5, 6, 805, 606};
  win.frameShow = ShowState::Maximized;
  ASSERT_TRUE(FrameClose(false));
  resetProfiles();
  EXPECT_EQ(getProfile("Windows", "main", "", 700, szINI), "5,800,6,600,2");
}

}  // namespace quib::test
