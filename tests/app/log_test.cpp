#include "app/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/framenumbers.h"
#include "app/print.h"
#include "config/profile.h"
#include "config/settings.h"
#include "support/fixture.h"

namespace quib::test {

// In print_test.cpp.
WindowRecord* makeTextWindow(std::string_view name, WindowKind kind, int width, int height);

namespace {

// The C library's calendar form, as a pattern.
const std::string kWhen =
    R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
    R"([ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n)";

bool matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

class LogTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    status = makeTextWindow(kStatusName, WindowKind::Status, 800, 400);
  }
  WindowRecord* channel(const char* name = "#chan") {
    return makeTextWindow(name, WindowKind::Channel, 600, 400);
  }
  WindowRecord* status = nullptr;
};

TEST(CalendarTime, HasTheCLibraryForm) {
  EXPECT_TRUE(matches(calendarTime(), kWhen)) << calendarTime();
}

TEST_F(LogTest, ReopeningAWindowAppendsASecondSession) {
  WindowRecord* chan = channel();
  logwindow(chan->handle, false, false);
  ASSERT_GE(chan->logFile, 0);
  Print(chan, "first", kNormal);
  chfree(chan);

  chan = channel();
  logwindow(chan->handle, false, false);
  Print(chan, "second", kNormal);
  chfree(chan);

  EXPECT_TRUE(matches(readFile("#chan.log"),
                      "Session Start: " + kWhen + "first\nSession Close: " + kWhen +
                          "\nSession Start: " + kWhen + "second\nSession Close: " + kWhen + "\n"))
      << readFile("#chan.log");
}

TEST_F(LogTest, WrappedLineIsLoggedAsPiecesWithoutIndent) {
  WindowRecord* chan = channel();
  logwindow(chan->handle, false, false);
  Print(chan, std::string(30, 'x') + std::string(20, 'y'), kNormal, {.mw = 20, .tab = 3});
  ASSERT_EQ(std::next(chan->buffer.begin())->text, "   " + std::string(9, 'x') + std::string(12, 'y'));
  const std::string log = readFile("#chan.log");
  EXPECT_NE(log.find("\n" + std::string(21, 'x') + "\n" + std::string(9, 'x') +
                     std::string(12, 'y') + "\n" + std::string(8, 'y') + "\n"),
            std::string::npos)
      << log;
}

TEST_F(LogTest, LogGetsTheBytesAsReceived) {
  WindowRecord* chan = channel();
  logwindow(chan->handle, false, false);
  const std::string latin1 = "caf\xE9 \x01\x02";
  const std::string utf8 = "caf\xC3\xA9";
  // Formatting codes too, when the display leaves them out.
  const std::string styled = "\x02" "bold\x02 \x03" "4,1red\x0f";
  Print(chan, latin1, kNormal);
  Print(chan, utf8, kNormal);
  setCodesStripped(true);
  Print(chan, styled, kNormal);
  setCodesStripped(false);
  EXPECT_NE(readFile("#chan.log").find("\n" + latin1 + "\n" + utf8 + "\n" + styled + "\n"),
            std::string::npos);
}

TEST_F(LogTest, TogglingOffAndOnStartsANewSession) {
  WindowRecord* chan = channel();
  const Hwnd h = chan->handle;
  logwindow(h, true, true);
  EXPECT_TRUE(logging("#chan"));
  EXPECT_TRUE(win.window(h).checks[cmd::Logging]);
  EXPECT_EQ(lines(h).back(), "* Logging #chan to: [#chan.log]");
  EXPECT_EQ(chan->buffer.back().value, kFeedback);

  logwindow(h, true, true);
  EXPECT_EQ(chan->logFile, -1);
  EXPECT_FALSE(logging("#chan"));
  EXPECT_FALSE(win.window(h).checks[cmd::Logging]);
  EXPECT_EQ(lines(h).back(), "* Logging for #chan halted");

  logwindow(h, false, false);
  EXPECT_FALSE(logging("#chan"));  // not remembered
  EXPECT_TRUE(win.window(h).checks[cmd::Logging]);
  EXPECT_TRUE(matches(readFile("#chan.log"), "Session Start: " + kWhen +
                                                 "\\* Logging #chan to: \\[#chan\\.log\\]\n"
                                                 "Session Close: " +
                                                 kWhen + "\nSession Start: " + kWhen))
      << readFile("#chan.log");
}

TEST_F(LogTest, LogThatCannotBeOpenedIsReportedAndForgotten) {
  writeFile("notafolder", "");
  szLBF = path("notafolder") + "/";
  writeProfile("Logging", "#chan", "on", szINI);
  WindowRecord* chan = channel();
  logwindow(chan->handle, true, true);
  EXPECT_EQ(chan->logFile, -1);
  EXPECT_FALSE(logging("#chan"));
  EXPECT_FALSE(win.window(chan->handle).checks[cmd::Logging]);
  EXPECT_EQ(lines(statwin),
            (std::vector<std::string>{"-", "*** Unable to open log file: [#chan.log]", "-"}));
  EXPECT_EQ(std::next(status->buffer.begin())->value, kInfo);
  EXPECT_EQ(openlog("x.log", -1, true, true), -1);
}

TEST_F(LogTest, FailedWriteStopsLoggingQuietly) {
  WindowRecord* chan = channel();
  chan->logFile = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(chan->logFile, 0);
  Print(chan, "lost", kNormal);
  EXPECT_EQ(chan->logFile, -1);
  EXPECT_EQ(lines(chan->handle), (std::vector<std::string>{"lost"}));
  EXPECT_TRUE(status->buffer.empty());
}

TEST_F(LogTest, OpenlogAppendsOrEmpties) {
  writeFile("x.log", "old\n");
  int fd = openlog("x.log", -1, true, false);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(readFile("x.log"), "old\n");
  fd = openlog("x.log", -1, false, true);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(matches(readFile("x.log"), "Session Start: " + kWhen));
  // Opening another file closes the old one with its closing line.
  const int other = openlog("y.log", fd, true, false);
  EXPECT_TRUE(
      matches(readFile("x.log"), "Session Start: " + kWhen + "Session Close: " + kWhen + "\n"));
  ::close(other);
  EXPECT_EQ(openlog("", -1, true, true), -1);
}

TEST_F(LogTest, LoggingKeys) {
  const std::pair<const char*, const char*> cases[] = {{"#chan", "#chan"},
                                                       {"#a.b", "#a_b"},
                                                       {"Chat with bob", "bob"},
                                                       {"Message Window", "messages"},
                                                       {"a+b", "a_b"}};
  for (const auto& [name, key] : cases) {
    WindowRecord* rec = makeTextWindow(name, kindForName(name), 300, 200);
    EXPECT_EQ(loggingKey(rec), key) << name;
  }
  EXPECT_EQ(loggingKey(status), "status");
}

TEST_F(LogTest, NameThatMakesNoKeyIsNeverWritten) {
  WindowRecord* chat = makeTextWindow("Chat with ", WindowKind::Query, 300, 200);
  logwindow(chat->handle, false, true);
  EXPECT_TRUE(profileKeys("Logging", szINI).empty());
  logwindow(chat->handle, false, true);
  EXPECT_FALSE(logging(""));
  EXPECT_FALSE(logging("a=b"));
}

TEST_F(LogTest, SavingAnEmptyBufferOnlyBeeps) {
  WindowRecord* chan = channel();
  win.saveAnswer = path("saved.txt");
  savebuf(chan->handle);
  EXPECT_EQ(win.beeps, 1);
  EXPECT_FALSE(std::filesystem::exists(path("saved.txt")));
  EXPECT_TRUE(status->buffer.empty());
}

TEST_F(LogTest, SavebufAppendsTheBufferBetweenItsFrameLines) {
  WindowRecord* chan = channel();
  Print(chan, "one", kNormal);
  Print(chan, "twotwotwo", kNormal, {.mw = 5});
  win.saveAnswer = path("saved.txt");
  savebuf(chan->handle);
  savebuf(chan->handle);
  const std::string once =
      "\n#chan buffer saved on " + kWhen + "one\ntwotwo\ntwo\nEnd of #chan buffer   " + kWhen;
  EXPECT_TRUE(matches(readFile("saved.txt"), once + once)) << readFile("saved.txt");
  const std::string report = "*** #chan buffer saved to file [" + path("saved.txt") + "]";
  EXPECT_EQ(lines(statwin), (std::vector<std::string>{"-", report, "-", report, "-"}));
  EXPECT_EQ(win.beeps, 0);
}

TEST_F(LogTest, SavebufFailureIsReportedWithABeep) {
  WindowRecord* chan = channel();
  Print(chan, "one", kNormal);
  const std::string target = path("missing/saved.txt");
  win.saveAnswer = target;
  savebuf(chan->handle);
  EXPECT_EQ(lines(statwin), (std::vector<std::string>{
                                "-", "*** Error opening/writing to file [" + target + "]", "-"}));
  EXPECT_EQ(win.beeps, 1);

  win.saveAnswer.reset();  // cancelled: nothing at all
  savebuf(chan->handle);
  EXPECT_EQ(lines(statwin).size(), 3u);
}

TEST_F(LogTest, ClearbufAsksUnlessForced) {
  WindowRecord* chan = channel();
  for (int i = 0; i < 40; ++i) Print(chan, "line", kNormal);
  clearbuf(chan->handle, false);  // answered No
  EXPECT_EQ(chan->lineCount(), 40);
  EXPECT_EQ(win.questions,
            (std::vector<std::string>{"Please Confirm...: Clear this text buffer?"}));

  win.answers.push_back(Answer::Yes);
  clearbuf(chan->handle, false);
  EXPECT_EQ(chan->lineCount(), 0);
  EXPECT_EQ(chan->scrollMax, 0);
  EXPECT_EQ(chan->scrollPos, 0);

  Print(chan, "line", kNormal);
  clearbuf(chan->handle, true);
  EXPECT_EQ(chan->lineCount(), 0);
  EXPECT_EQ(win.questions.size(), 2u);
}

}  // namespace
}  // namespace quib::test
