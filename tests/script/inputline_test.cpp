// The input line: what is sent and how, the history, the Tab fill, paste,
// and the keys the client takes (history keys, function keys, nick list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/recentnicks.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/linefixture.h"
#include "script/inputline.h"

namespace quib::test {

namespace {

class InputTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    Connected = true;
    resetInput();
    szals.freelines();
    chan = channel("#chan", {"ann", "bob", "cid"})->handle;
    sent();
  }
  void TearDown() override {
    szals.freelines();
    resetInput();
    LineTest::TearDown();
  }

  // Types the text into the window's input line and presses Enter.
  void type(Hwnd w, const std::string& line) {
    win.window(w).input = line;
    InputEntered(w, line);
  }
  // The user changed the input line to hold this.
  void change(Hwnd w, const std::string& content, bool caretLineEmpty = false) {
    win.window(w).input = content;
    EditboxChanged(w, caretLineEmpty);
  }
  std::string& input(Hwnd w) { return win.window(w).input; }
  Lines history(Hwnd w) {
    Lines out;
    for (const LineNode& n : findhwnd(w)->history) out.push_back(n.text);
    return out;
  }
  bool key(KeyPress::Code code, KeyFocus focus = KeyFocus::InputLine, Hwnd w = 0) {
    return TranslateMyKeys(w ? w : chan, focus, {code});
  }
  bool fkey(int n, bool shift = false, bool control = false, KeyFocus focus = KeyFocus::InputLine) {
    return TranslateMyKeys(win.active_child, focus, {KeyPress::Function, n, shift, control, false});
  }
  void aliases(const Lines& lines) {
    for (const std::string& l : lines) szals.aline(l, false, 0);
  }

  Hwnd chan = 0;
};

TEST_F(InputTest, TypedLinesGoToTheEvaluatorAsTypedOrLiteralWithControl) {
  type(chan, "hello there");
  EXPECT_EQ(sent(), Lines{"PRIVMSG #chan :hello there"});
  type(chan, "/join #a");
  EXPECT_EQ(sent(), Lines{"JOIN #a"});
  win.control = true;
  type(chan, "/join #a");
  EXPECT_EQ(sent(), Lines{"PRIVMSG #chan :/join #a"});
  EXPECT_EQ(input(chan), "");
  EXPECT_EQ(lastline, "/join #a");
  EXPECT_NE(lastkp, 0);
}

TEST_F(InputTest, AnEmptyLineBeepsOnlyWhenEnterWasPressed) {
  type(chan, "");
  EXPECT_EQ(win.beeps, 1);
  EXPECT_EQ(ProcessEditbox(chan, "", false), 0);
  EXPECT_EQ(win.beeps, 1);
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(InputTest, SeveralLinesAreSentAtOnceButOnlyTheFirstIsRemembered) {
  change(chan, "one\r\ntwo\n\nthree");
  EXPECT_EQ(sent(), (Lines{"PRIVMSG #chan :one", "PRIVMSG #chan :two", "PRIVMSG #chan :three"}));
  EXPECT_EQ(history(chan), Lines{"one"});
  EXPECT_EQ(lastline, "one");
  EXPECT_EQ(input(chan), "");
}

TEST_F(InputTest, AMultiLineInputLineSendsWhenABlankLineEndsTheMessage) {
  opt.mleb = 1;
  change(chan, "one\ntwo");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(input(chan), "one\ntwo");
  change(chan, "one\ntwo\n", true);
  EXPECT_EQ(sent(), (Lines{"PRIVMSG #chan :one", "PRIVMSG #chan :two"}));
  // The status window's input line is single-line whatever the setting.
  change(status, "/raw A\n/raw B");
  EXPECT_EQ(sent(), (Lines{"A", "B"}));
}

TEST_F(InputTest, ALongSingleLineBeepsAsAWarning) {
  change(chan, std::string(kInputWarn, 'x'));
  EXPECT_EQ(win.beeps, 0);
  change(chan, std::string(kInputWarn + 1, 'x'));
  EXPECT_EQ(win.beeps, 1);
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(InputTest, TheHistoryKeepsThirtyDistinctLinesNewestLast) {
  WindowRecord* rec = findhwnd(chan);
  for (const char* l : {"a", "b", "a", "c", "c"}) addtolbuf(rec, l);
  EXPECT_EQ(history(chan), (Lines{"b", "a", "c"}));
  addtolbuf(rec, "A");  // case counts
  EXPECT_EQ(history(chan).size(), 4u);
  for (int i = 0; i < 30; ++i) addtolbuf(rec, "line " + std::to_string(i));
  const Lines kept = history(chan);
  ASSERT_EQ(kept.size(), kHistoryMax);
  EXPECT_EQ(kept.front(), "line 0");
  EXPECT_EQ(kept.back(), "line 29");
}

TEST_F(InputTest, HistoryStepsBackToTheOldestAndForwardToAnEmptyLine) {
  showprevbuf(findhwnd(chan));
  shownextbuf(findhwnd(chan));
  EXPECT_EQ(win.beeps, 2);
  for (const char* l : {"one", "two", "three"}) type(chan, l);
  sent();
  win.beeps = 0;
  struct Step {
    KeyPress::Code code;
    const char* shown;
    int beeps;
  };
  const std::vector<Step> steps = {
      {KeyPress::Up, "three", 0}, {KeyPress::Up, "two", 0},   {KeyPress::Up, "one", 0},
      {KeyPress::Up, "one", 1},   {KeyPress::Down, "two", 1}, {KeyPress::Down, "three", 1},
      {KeyPress::Down, "", 1},    {KeyPress::Down, "", 2},    {KeyPress::Up, "three", 2},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_TRUE(key(steps[i].code)) << i;
    EXPECT_EQ(input(chan), steps[i].shown) << i;
    EXPECT_EQ(win.beeps, steps[i].beeps) << i;
  }
  // Ctrl+Up and Ctrl+Down are the same as menu commands.
  CActive = chan;
  win.active_child = chan;
  CommandHandler(cmd::HistoryUp);
  EXPECT_EQ(input(chan), "two");
  CommandHandler(cmd::HistoryDown);
  EXPECT_EQ(input(chan), "three");
}

TEST_F(InputTest, AMultiLineInputLineKeepsUpAndDownForItsCaret) {
  type(chan, "one");
  opt.mleb = 1;
  EXPECT_FALSE(key(KeyPress::Up));
  type(status, "/raw X");
  EXPECT_TRUE(key(KeyPress::Up, KeyFocus::InputLine, status));
  EXPECT_EQ(input(status), "/raw X");
}

TEST_F(InputTest, SlashAloneAndSlashBangRecallWhatWasSent) {
  type(status, "/!");
  EXPECT_EQ(win.beeps, 1);
  type(chan, "hello");
  type(chan, "/");
  EXPECT_EQ(input(chan), "hello");
  input(chan).clear();
  type(status, "/!");
  EXPECT_EQ(input(status), "hello");
  EXPECT_EQ(sent(), Lines{"PRIVMSG #chan :hello"});
}

TEST_F(InputTest, WhatTheClientPutsInTheInputLineIsCutToItsSize) {
  WindowRecord* rec = findhwnd(chan);
  addtolbuf(rec, std::string(kSentLineMax, 'y'));
  showprevbuf(rec);
  EXPECT_EQ(input(chan), std::string(kInputMax, 'y'));

  CActive = win.active_child = chan;
  input(chan) = "abc";
  win.clip = std::string(700, 'z');
  PasteEditbox();
  EXPECT_EQ(input(chan), "abc" + std::string(kInputMax - 3, 'z'));
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(InputTest, PastingSeveralLinesSendsThem) {
  win.active_child = chan;
  input(chan) = "say ";
  win.clip = "one\ntwo";
  CommandHandler(cmd::Paste);
  EXPECT_EQ(sent(), (Lines{"PRIVMSG #chan :say one", "PRIVMSG #chan :two"}));
  EXPECT_EQ(history(chan), Lines{"say one"});
  // A multi-line input line outside the status window only takes the text.
  opt.mleb = 1;
  win.clip = "three\nfour";
  CommandHandler(cmd::Paste);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(input(chan), "three\nfour");
}

TEST_F(InputTest, TheMessageWindowTakesOneLineAndReadiesTheNextReply) {
  const Hwnd messages = open(kMessageWindowName)->handle;
  type(messages, "/msg bob hi\n/msg cid hello");
  EXPECT_EQ(sent(), Lines{"PRIVMSG bob :hi"});
  EXPECT_EQ(input(messages), "/msg ");
}

TEST_F(InputTest, TabOffersTheRecentSendersNewestFirstThenAnEmptyLine) {
  showtabnick(chan);
  EXPECT_EQ(win.beeps, 1);
  for (const char* n : {"ann", "bob", "cid"}) addtabnick(n);
  const Lines cycle = {"/msg cid ", "/msg bob ", "/msg ann ", "", "/msg cid ", "/msg bob "};
  for (const std::string& expected : cycle) {
    showtabnick(chan);
    EXPECT_EQ(input(chan), expected);
  }
  // Sending starts the cycle again from the newest.
  type(chan, "/raw X");
  showtabnick(chan);
  EXPECT_EQ(input(chan), "/msg cid ");

  // The mark is shared: the Message Window goes on from "cid".
  const Hwnd messages = open(kMessageWindowName)->handle;
  for (int i = 0; i < 2; ++i) showtabnick(messages);
  EXPECT_EQ(input(messages), "/msg ann ");
  showtabnick(messages);
  EXPECT_EQ(input(messages), "/msg ");
  EXPECT_EQ(win.beeps, 1);
}

// Tab on a line with typed text: what the line holds after each press.
struct CompleteCase {
  const char* name;
  std::string typed;
  std::size_t caret;  // npos: at the end
  std::vector<std::string> after;  // one per Tab
  int beeps;
};

class Completing : public InputTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(Completing, TabCompletesTheWordBeforeTheCaret) {
  const CompleteCase& c = GetParam();
  channel("#bobs", {"bobby"});
  addtabnick("eve");
  WindowRecord* two = channel("#two", {"bob", "Bobby", "cid"});
  input(two->handle) = c.typed;
  win.window(two->handle).cursor = c.caret;
  for (const std::string& expected : c.after) {
    showtabnick(two->handle);
    EXPECT_EQ(input(two->handle), expected);
  }
  EXPECT_EQ(win.beeps, c.beeps);
  EXPECT_EQ(sent(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Completing,
    ::testing::Values(
        CompleteCase{"NickMidLineCyclesTheMatches", "hello bo", std::string::npos,
                     {"hello bob", "hello Bobby", "hello bob"}, 0},
        CompleteCase{"NickAtTheStartGetsTheSuffix", "ci", std::string::npos, {"cid: ", "cid: "}, 0},
        CompleteCase{"NoMatchKeepsTheTypedText", "hello bot4", std::string::npos,
                     {"hello bot4", "hello bot4"}, 2},
        CompleteCase{"ChannelNamesAfterNicks", "see #b", std::string::npos, {"see #bobs"}, 0},
        CompleteCase{"CommandsAtTheStart", "/jo", std::string::npos, {"/join "}, 0},
        CompleteCase{"TheWordBeforeTheCaretKeepsTheRest", "hi c there", 4,
                     {"hi cid there", "hi cid there"}, 0},
        CompleteCase{"ABlankBeforeTheCaretBeeps", "hello ", std::string::npos, {"hello "}, 1},
        CompleteCase{"OnlyMsgAndANickStillCyclesTheSenders", "/msg bob ", std::string::npos,
                     {"/msg eve ", ""}, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(InputTest, FunctionKeysRunTheirAliasesWithTheWindowsParameters) {
  aliases({"F2 raw KEY $1 $2", "sF2 raw SHIFT", "cF2 raw CONTROL", "F10 raw TEN $1 $2"});
  const Hwnd query = open("bob")->handle;
  const Hwnd messages = open(kMessageWindowName)->handle;
  addtabnick("eve");
  struct Case {
    Hwnd window;
    KeyFocus focus;
    int key;
    bool shift, control;
    Lines sent;
  };
  const std::vector<Case> cases = {
      {status, KeyFocus::InputLine, 2, false, false, {"KEY"}},
      {chan, KeyFocus::InputLine, 2, false, false, {"KEY"}},
      {query, KeyFocus::InputLine, 2, false, false, {"KEY bob"}},
      {messages, KeyFocus::InputLine, 2, false, false, {"KEY eve"}},
      {chan, KeyFocus::InputLine, 2, true, false, {"SHIFT"}},
      {chan, KeyFocus::InputLine, 2, false, true, {"CONTROL"}},
      {chan, KeyFocus::InputLine, 2, true, true, {"SHIFT"}},
      {chan, KeyFocus::NickList, 10, false, false, {"TEN ann cid"}},
  };
  win.window(chan).selection = {0, 2};
  for (const Case& c : cases) {
    win.active_child = c.window;
    EXPECT_TRUE(fkey(c.key, c.shift, c.control, c.focus));
    EXPECT_EQ(sent(), c.sent) << c.key << " in " << findhwnd(c.window)->name;
  }
  EXPECT_EQ(win.beeps, 0);
  // Without a selected nick there is no one to run it for.
  win.window(chan).selection.clear();
  win.active_child = chan;
  EXPECT_TRUE(fkey(10, false, false, KeyFocus::NickList));
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(win.beeps, 1);
}

TEST_F(InputTest, AKeyWithoutAnAliasBeepsAndOnlySomeKeysAreKept) {
  aliases({"F10x raw NOT A KEY", "w {", "F3 raw INSIDE", "}"});
  win.active_child = chan;
  struct Case {
    int key;
    bool shift, control;
    bool taken;  // F1 and the Shift keys ask for help, F10 keeps the menu bar away
  };
  const std::vector<Case> cases = {
      {1, false, false, true}, {1, false, true, false},  {3, false, false, false},
      {4, true, false, true},  {10, false, false, true}, {10, false, true, true},
  };
  for (const Case& c : cases) {
    win.beeps = 0;
    EXPECT_EQ(fkey(c.key, c.shift, c.control), c.taken) << c.key;
    // Help is asked for instead of a beep.
    const bool help = c.key != 10 && c.taken;
    if (!help) {
      EXPECT_EQ(win.beeps, 1) << c.key;
    }
  }
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(InputTest, TheNickListAnswersEnterAndSpace) {
  EXPECT_TRUE(key(KeyPress::Enter, KeyFocus::NickList));
  EXPECT_EQ(win.beeps, 1);
  win.window(chan).selection = {1};
  EXPECT_TRUE(key(KeyPress::Enter, KeyFocus::NickList));
  EXPECT_NE(exists("bob"), nullptr);
  EXPECT_TRUE(key(KeyPress::Space, KeyFocus::NickList));
  EXPECT_FALSE(key(KeyPress::Enter, KeyFocus::InputLine));
  EXPECT_FALSE(key(KeyPress::Space, KeyFocus::InputLine));
}

}  // namespace

}  // namespace quib::test
