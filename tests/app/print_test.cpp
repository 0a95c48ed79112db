#include "app/print.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/beeps.h"
#include "app/wrap.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/fixture.h"

namespace quib::test {

// A text window made directly, without the window-creation path, so these
// tests see only the printer. Used by the log and selection tests as well.
WindowRecord* makeTextWindow(std::string_view name, WindowKind kind, int width, int height) {
  WindowRecord* rec = chnew();
  WindowSpec form;
  form.caption = std::string(name);
  form.rect = Rect{0, 0, width, height};
  rec->setHandle(ws().createWindow(form));
  rec->setName(name);
  rec->kind = kind;
  rec->font = ws().createFont("FixedSys", 12, 400);
  const FontMetrics m = ws().fontMetrics(rec->font);
  rec->charWidth = m.averageCharWidth;
  rec->lineHeight = m.height + m.externalLeading + 1;
  rec->textWidth = width;
  if (kind == WindowKind::Status) statwin = rec->handle;
  return rec;
}

namespace {

std::string rep(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}
std::string rep(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<std::string> textsOf(const WindowRecord* rec) {
  std::vector<std::string> out;
  for (const LineNode& n : rec->buffer) out.push_back(n.text);
  return out;
}

struct Drawn {
  int x, y;
  std::string text;
  Rgb colour;
  bool inverted;
  Ink ink;
};

class RecordingCanvas : public Canvas {
 public:
  std::vector<Rect> fills;
  std::vector<Drawn> texts;
  void fill(const Rect& area, Rgb) override { fills.push_back(area); }
  // A run drawn in the background colour on the text colour is inverted.
  void text(int x, int y, std::string_view bytes, const Ink& ink) override {
    const bool inverted = ink.colour == cr[kBackground];
    texts.push_back({x, y, std::string(bytes), inverted ? ink.background : ink.colour, inverted,
                     ink});
  }
};

class PrintTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    BeepTimer = false;
    status = makeTextWindow(kStatusName, WindowKind::Status, 600, 400);
  }
  void resize(WindowRecord* rec, int width, int height) {
    win.moveWindow(rec->handle, {0, 0, width, height});
    rec->textWidth = width;
  }
  void repaint(WindowRecord* rec) {
    RecordingCanvas canvas;
    RePaint(rec, canvas, textArea(rec));
  }
  void printLines(WindowRecord* rec, int count, int from = 0) {
    for (int i = from; i < from + count; ++i) Print(rec, "line " + std::to_string(i), kNormal);
  }
  WindowRecord* status = nullptr;
};

// --- wrapping ---------------------------------------------------------------

struct WrapCase {
  const char* name;
  std::string text;
  int width;   // mw
  int indent;  // tab
  int windowWidth;
  std::vector<std::string> pieces;
};

class Wrapping : public PrintTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, CutsTheLineIntoPieces) {
  const WrapCase& c = GetParam();
  resize(status, c.windowWidth, 400);
  ASSERT_EQ(Print(status, c.text, kNormal, {.mw = c.width, .tab = c.indent}), 1);
  EXPECT_EQ(textsOf(status), c.pieces);
  for (const LineNode& n : status->buffer) EXPECT_EQ(n.lineNo, status->buffer.front().lineNo);
}

// The status window's text area is the client width less the 16-pixel scroll
// bar; characters are 8 pixels wide and a line starts at x = 2. An 800-pixel
// window holds 97 characters, so a fixed width up to 85 is not cut further.
INSTANTIATE_TEST_SUITE_P(
    Rules, Wrapping,
    ::testing::Values(
        WrapCase{"BreaksAfterABlankInTheLastQuarter",
                 rep('a', 80) + " " + rep('b', 119),
                 85,
                 0,
                 800,
                 {rep('a', 80) + " ", rep('b', 86), rep('b', 33)}},
        WrapCase{"IgnoresABlankBeforeTheLastQuarter",
                 rep('a', 60) + " " + rep('b', 139),
                 85,
                 0,
                 800,
                 {rep('a', 60) + " " + rep('b', 25), rep('b', 86), rep('b', 28)}},
        WrapCase{"BlankOnTheBoundIsNotUsed",
                 rep('a', 64) + " " + rep('b', 135),
                 85,
                 0,
                 800,
                 {rep('a', 64) + " " + rep('b', 21), rep('b', 86), rep('b', 28)}},
        WrapCase{"BlankJustAboveTheBound",
                 rep('a', 65) + " " + rep('b', 134),
                 85,
                 0,
                 800,
                 {rep('a', 65) + " ", rep('b', 86), rep('b', 48)}},
        WrapCase{"ShortLineIsOnePiece", "hello world", 85, 0, 800, {"hello world"}},
        WrapCase{"FixedWidthWithIndent",
                 rep('x', 50),
                 20,
                 3,
                 800,
                 {rep('x', 21), "   " + rep('x', 21), "   " + rep('x', 8)}},
        WrapCase{"IndentAtMost25",
                 rep('x', 30),
                 20,
                 40,
                 800,
                 {rep('x', 21), rep(' ', 25) + rep('x', 9)}},
        WrapCase{
            "PixelWidth", rep('x', 200), 0, 0, 600, {rep('x', 72), rep('x', 72), rep('x', 56)}},
        WrapCase{
            "NegativeWidthIsPixelWidth", rep('x', 100), -3, 0, 600, {rep('x', 72), rep('x', 28)}},
        WrapCase{"PixelWidthWithIndent",
                 rep('x', 200),
                 0,
                 4,
                 600,
                 {rep('x', 72), "    " + rep('x', 68), "    " + rep('x', 60)}},
        WrapCase{"PixelWidthPrefersABlank",
                 rep('a', 65) + " " + rep('b', 20),
                 0,
                 0,
                 600,
                 {rep('a', 65) + " ", rep('b', 20)}},
        WrapCase{"WholeLineThatFitsStaysWhole",
                 rep('a', 60) + " " + rep('b', 11),
                 0,
                 0,
                 600,
                 {rep('a', 60) + " " + rep('b', 11)}},
        WrapCase{"LineAsWideAsTheAreaStaysWhole", rep('x', 72), 0, 0, 600, {rep('x', 72)}},
        WrapCase{"OneCharacterMoreWraps", rep('x', 73), 0, 0, 600, {rep('x', 72), "x"}},
        WrapCase{"FixedWidthHoldsOneMore", rep('x', 86), 85, 0, 800, {rep('x', 86)}},
        WrapCase{"PastTheFixedWidth", rep('x', 87), 85, 0, 800, {rep('x', 86), "x"}},
        WrapCase{"Utf8LineThatFitsStaysWhole",
                 rep("\xC3\xA9", 36),
                 0,
                 0,
                 600,
                 {rep("\xC3\xA9", 36)}},
        WrapCase{"Utf8LineOneCharacterTooLong",
                 rep("\xC3\xA9", 37),
                 0,
                 0,
                 600,
                 {rep("\xC3\xA9", 36), "\xC3\xA9"}},
        WrapCase{"NarrowWindowTakesMoreRows",
                 rep('x', 30),
                 0,
                 0,
                 60,
                 {rep('x', 5), rep('x', 5), rep('x', 5), rep('x', 5), rep('x', 5), rep('x', 5)}},
        WrapCase{"AreaNarrowerThanACharacterStillShowsOneARow",
                 "xyz",
                 0,
                 0,
                 24,
                 {"x", "y", "z"}},
        WrapCase{"FixedWidthCountsUtf8Characters",
                 rep("\xC3\xA9", 100),
                 85,
                 0,
                 1500,
                 {rep("\xC3\xA9", 86), rep("\xC3\xA9", 14)}},
        // Headless widths count bytes: a two-byte character is 16 pixels wide.
        WrapCase{"PixelWidthNeverSplitsAUtf8Sequence",
                 rep("\xC3\xA9", 60),
                 0,
                 0,
                 600,
                 {rep("\xC3\xA9", 36), rep("\xC3\xA9", 24)}},
        WrapCase{"FixedWidthNeverReachesPastTheArea",
                 rep('x', 100),
                 85,
                 0,
                 600,
                 {rep('x', 72), rep('x', 28)}},
        WrapCase{"CodesTakeNoRoom",
                 "\x02" + rep('x', 80) + "\x03" "04,12" + rep('y', 20),
                 0,
                 0,
                 600,
                 {"\x02" + rep('x', 72), rep('x', 8) + "\x03" "04,12" + rep('y', 20)}},
        WrapCase{"CodesAtTheEndStayWithTheText",
                 rep('x', 72) + "\x0f\x02",
                 0,
                 0,
                 600,
                 {rep('x', 72) + "\x0f\x02"}},
        // A Latin-1 byte after a long run of ASCII still makes the line not UTF-8.
        WrapCase{"OtherTextAfterALongRunOfAscii",
                 rep('a', 40) + "\xE9" + rep('b', 60),
                 85,
                 0,
                 1500,
                 {rep('a', 40) + "\xE9" + rep('b', 45), rep('b', 15)}},
        WrapCase{"BytesOfOtherTextAreCharacters",
                 rep('\xE9', 100),
                 85,
                 0,
                 800,
                 {rep('\xE9', 86), rep('\xE9', 14)}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PrintTest, PiecesStartInTheStyleInForceAndAreMeasuredInIt) {
  win.boldWidth = 8;  // bold characters twice as wide
  Print(status, "\x02\x03" "04,02" + rep('a', 40) + "\x02" + rep('b', 60), kNormal, {.mw = 0});
  // 36 bold characters fill 584 pixels; the rest fits the second line.
  ASSERT_EQ(textsOf(status), (std::vector<std::string>{"\x02\x03" "04,02" + rep('a', 36),
                                                      rep('a', 4) + "\x02" + rep('b', 60)}));
  const TextStyle second = std::next(status->buffer.begin())->style;
  EXPECT_EQ(second, (TextStyle{TextStyle::Bold, 4, 2}));
  EXPECT_EQ(status->buffer.front().style, TextStyle{});
}

TEST_F(PrintTest, WidthsComeFromTablesNotFromEveryCharacter) {
  // Counts how often the printer asks the platform for a width.
  struct Counting : HeadlessWindows {
    int asked = 0;
    int textWidth(FontId f, std::string_view bytes) override {
      ++asked;
      return HeadlessWindows::textWidth(f, bytes);
    }
  } counting;
  counting.windows = win.windows;
  platform = &counting;
  Print(status, rep("abc ", 50), kNormal, {.mw = 0});
  const int first = counting.asked;
  for (int i = 0; i < 100; ++i) Print(status, rep("abc ", 50), kNormal, {.mw = 0});
  EXPECT_EQ(counting.asked, first);
  EXPECT_LE(first, 6);  // "W", "WW" and the four characters
  platform = &win;
}

TEST_F(PrintTest, ControlsApplyToOneCallOnly) {
  Print(status, rep('x', 30), kNormal, {.mw = 20, .tab = 2, .beep = true, .DoHL = true});
  status->buffer.freelines();
  resize(status, 800, 400);
  Print(status, rep('x', 100), kNormal);
  EXPECT_EQ(textsOf(status), (std::vector<std::string>{rep('x', 86), rep('x', 14)}));
}

TEST_F(PrintTest, AnswersZeroForNothingToPrint) {
  EXPECT_EQ(Print(status, "", kNormal), 0);
  EXPECT_EQ(Print(static_cast<WindowRecord*>(nullptr), "x", kNormal), 0);
  EXPECT_EQ(Print(Hwnd{999}, "x", kNormal), 0);
  EXPECT_TRUE(status->buffer.empty());
}

TEST_F(PrintTest, StampsEveryPieceWithHowItWasWrapped) {
  Print(status, rep('x', 50), kError, {.mw = 20, .tab = 3});
  Print(status, "next", kNormal);
  const LineNode& first = status->buffer.front();
  const LineNode& last = status->buffer.back();
  EXPECT_EQ(first.wrapWidth, 20);
  EXPECT_EQ(first.indent, 3);
  EXPECT_EQ(first.pixelWidth, 584);
  EXPECT_EQ(first.charWidthStamp, 8);
  EXPECT_EQ(first.value, kError);
  EXPECT_EQ(last.wrapWidth, 85);
  EXPECT_NE(last.lineNo, first.lineNo);
}

// --- highlight --------------------------------------------------------------

struct HighlightCase {
  const char* name;
  std::string text;
  int colour;
  bool doHL;
  int option;
  int expected;
};

class Highlight : public PrintTest, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(Highlight, ColoursLinesWithAWord) {
  const HighlightCase& c = GetParam();
  setHighlightWords("Quib,  Big   Dog ");
  opt.highlight = c.option;
  Print(status, c.text, c.colour, {.DoHL = c.doHL});
  EXPECT_EQ(status->buffer.back().value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Highlight,
    ::testing::Values(HighlightCase{"WordAnywhereIgnoringCase", "<a> hello QUIB!", 0, 1, 1, 4},
                      HighlightCase{"WhateverTheColourGiven", "quib", 3, 1, 1, 4},
                      HighlightCase{"SqueezedBlanks", "a big dog barks", 2, 1, 1, 4},
                      HighlightCase{"NoWord", "hello", 2, 1, 1, 2},
                      HighlightCase{"CallerDidNotAsk", "quib", 2, 0, 1, 2},
                      HighlightCase{"OptionOff", "quib", 2, 1, 0, 2}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(HighlightWords, AreSqueezedLoweredAndCutAtCommas) {
  setHighlightWords("Foo,  Bar   Baz,,  ,QUIB");
  EXPECT_EQ(hlt, (std::vector<std::string>{"foo", " bar baz", "quib"}));
  std::string many;
  for (int i = 0; i < 300; ++i) many += "w" + std::to_string(i) + ",";
  setHighlightWords(many);
  EXPECT_EQ(hlt.size(), 247u);
  EXPECT_EQ(hlt.back(), "w246");
  hlt.clear();
}

TEST_F(PrintTest, HighlightBeepReplacesTheRequestedBeep) {
  setHighlightWords("quib");
  opt.highlight = 1;
  opt.bohw = 1;
  status->beeping = true;
  CActive = 0;
  Print(status, "quib", kNormal, {.beep = true, .DoHL = true});
  EXPECT_EQ(win.beeps, 1);
}

// "$me" among the words stands for the nick in use, as it changes: a line
// naming the user is coloured, marks a minimized window and beeps.
TEST_F(PrintTest, MeStandsForTheCurrentNick) {
  setHighlightWords("$me, other");
  opt.highlight = 1;
  opt.bohw = 1;
  szNickName = {"Quibber", "quib_"};
  struct Case {
    int slot;  // wnick
    std::string text;
    bool highlighted;
  };
  const Case cases[] = {
      {0, "<bob> hi QUIBBER, there?", true},
      {0, "<bob> hi quib_", false},
      {1, "<bob> hi quib_", true},
      {0, "<bob> no $me here", false},
      {0, "<bob> the other one", true},
  };
  WindowRecord* chan = makeTextWindow("#a", WindowKind::Channel, 600, 400);
  win.show(chan->handle, ShowState::Minimized, false);
  for (const Case& c : cases) {
    wnick = c.slot;
    chan->iconMark = IconMark::None;
    const int beeps = win.beeps;
    Print(chan, c.text, kNormal, {.DoHL = true});
    EXPECT_EQ(chan->buffer.back().value, c.highlighted ? kNotice : kNormal) << c.text;
    EXPECT_EQ(chan->iconMark, c.highlighted ? IconMark::Highlight : IconMark::Text) << c.text;
    EXPECT_EQ(win.beeps, beeps + (c.highlighted ? 1 : 0)) << c.text;
  }
  wnick = 0;
}

// --- beeps and icon marks -----------------------------------------------------

struct BeepCase {
  const char* name;
  bool request;
  bool beeping;
  bool activeChild;
  bool frameActive;
  bool bmwb;
  bool scrolledBack;
  bool minimized;
  bool createOption;  // opened with an option other than Normal
  bool beepTimer;
  int beeps;
};

class Beeps : public PrintTest, public ::testing::WithParamInterface<BeepCase> {};

TEST_P(Beeps, FollowTheRules) {
  const BeepCase& c = GetParam();
  WindowRecord* chan = makeTextWindow("#chan", WindowKind::Channel, 600, 400);
  printLines(chan, 40);
  if (c.scrolledBack) scrollWindow(chan, Scroll::Top);
  if (c.minimized) win.show(chan->handle, ShowState::Minimized, false);
  chan->beeping = c.beeping;
  chan->createOption = c.createOption ? NewWindow::OfferedChat : NewWindow::Normal;
  CActive = c.activeChild ? chan->handle : status->handle;
  Active = c.frameActive;
  opt.bmwb = c.bmwb;
  BeepTimer = c.beepTimer;
  Print(chan, "hello", kNormal, {.beep = c.request});
  EXPECT_EQ(win.beeps, c.beeps);
  BeepTimer = false;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Beeps,
    ::testing::Values(
        // request, beeping, active child, frame active, bmwb, scrolled back, minimized,
        // createOption, beep train running, beeps heard
        BeepCase{"NotRequested", 0, true, false, true, true, false, false, false, false, 0},
        BeepCase{"InactiveWindow", 1, true, false, true, true, false, false, false, false, 1},
        BeepCase{"ActiveWindowIsSilent", 1, true, true, true, true, false, false, false, false, 0},
        BeepCase{"InactiveFrame", 1, true, true, false, true, false, false, false, false, 1},
        BeepCase{"BeepingOff", 1, false, false, true, true, false, false, false, false, 0},
        BeepCase{"ReadingTheScrollback", 1, false, true, true, true, true, false, false, false, 1},
        BeepCase{"ScrollbackWithoutOption", 1, false, true, true, false, true, false, false, false, 0},
        BeepCase{"ScrollbackWhileMinimized", 1, false, true, true, true, true, true, false, false, 0},
        BeepCase{"ScrollbackWithoutRequest", 0, false, true, true, true, true, false, false, false, 0},
        BeepCase{"BeepTrainRunning", 1, true, false, true, true, false, false, false, true, 0},
        BeepCase{"CreatedWithAnOption", 1, true, false, true, true, false, false, true, false, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PrintTest, MinimizedWindowsGetAnIconMark) {
  setHighlightWords("quib");
  opt.highlight = 1;
  win.show(status->handle, ShowState::Minimized, false);
  Print(status, "text", kNormal);
  EXPECT_EQ(status->iconMark, IconMark::Text);
  EXPECT_EQ(win.window(status->handle).iconMark, IconMark::Text);
  Print(status, "quib", kNormal, {.DoHL = true});
  EXPECT_EQ(win.window(status->handle).iconMark, IconMark::Highlight);
  Print(status, "more text", kNormal);
  EXPECT_EQ(win.window(status->handle).iconMark, IconMark::Highlight);

  WindowRecord* send = makeTextWindow("Send bob x", WindowKind::Transfer, 300, 100);
  win.show(send->handle, ShowState::Minimized, false);
  Print(send, "progress", kNormal);
  EXPECT_EQ(send->iconMark, IconMark::None);
}

// --- separators ---------------------------------------------------------------

TEST_F(PrintTest, PpFramesStatusMessagesWithOneSeparatorBetween) {
  Pp(statwin, "one", kInfo);
  Pp(statwin, "two", kInfo);
  EXPECT_EQ(textsOf(status), (std::vector<std::string>{"-", "one", "-", "two", "-"}));
  EXPECT_TRUE(LWBlank);
  Print(status, "three", kNormal);
  EXPECT_FALSE(LWBlank);

  WindowRecord* chan = makeTextWindow("#chan", WindowKind::Channel, 600, 400);
  Pp(chan->handle, "one", kInfo);
  EXPECT_EQ(textsOf(chan), (std::vector<std::string>{"one"}));
}

TEST_F(PrintTest, PpKeepsTheCallersControlsForTheMessage) {
  Pp(statwin, rep('x', 30), kInfo, {.mw = 20});
  EXPECT_EQ(textsOf(status), (std::vector<std::string>{"-", rep('x', 21), rep('x', 9), "-"}));
}

TEST_F(PrintTest, SeparatorSettings) {
  const std::map<std::string, std::string> cases = {{"none", ""},   {"NONE", ""},
                                                    {"space", " "}, {"", "-"},
                                                    {"=-=", "=-="}, {rep('*', 40), rep('*', 30)}};
  for (const auto& [stored, expected] : cases) {
    setSeparator(stored);
    EXPECT_EQ(SP, expected) << stored;
  }
}

TEST_F(PrintTest, NoSeparatorWritesNothingAndLeavesTheFlag) {
  setSeparator("none");
  PrintSP(statwin, kInfo);
  EXPECT_TRUE(status->buffer.empty());
  EXPECT_FALSE(LWBlank);
  LWBlank = true;
  PrintSP(statwin, kInfo);
  EXPECT_TRUE(LWBlank);
  Pp(statwin, "one", kInfo);
  EXPECT_EQ(textsOf(status), (std::vector<std::string>{"one"}));
}

TEST_F(PrintTest, SeparatorsInOtherWindowsIgnoreTheStatusFlag) {
  WindowRecord* chan = makeTextWindow("#chan", WindowKind::Channel, 600, 400);
  LWBlank = true;
  PrintSP(chan->handle, kInfo);
  PrintSP(chan->handle, kInfo);
  EXPECT_EQ(textsOf(chan), (std::vector<std::string>{"-", "-"}));
  EXPECT_TRUE(LWBlank);
}

// --- buffer size and scrolling ------------------------------------------------

TEST_F(PrintTest, FollowingWindowIsTrimmedToTheBufferSize) {
  opt.sbbs = 200;
  printLines(status, 250);
  EXPECT_EQ(status->lineCount(), 200);
  EXPECT_EQ(status->buffer.front().text, "line 50");
}

TEST_F(PrintTest, ScrolledBackWindowKeepsGrowingUntilItFollowsAgain) {
  opt.sbbs = 200;
  printLines(status, 250);
  scrollWindow(status, Scroll::Top);
  printLines(status, 100, 250);
  EXPECT_EQ(status->lineCount(), 300);
  EXPECT_EQ(status->scrollPos, 0);
  scrollWindow(status, Scroll::Bottom);
  EXPECT_EQ(status->lineCount(), 300);  // scrolling alone trims nothing
  Print(status, "back", kNormal);
  EXPECT_EQ(status->lineCount(), 200);
  EXPECT_EQ(status->buffer.back().text, "back");
  EXPECT_EQ(status->scrollPos, status->scrollMax);
}

TEST_F(PrintTest, BufferSizeBelow200IsRaised) {
  opt.sbbs = 50;
  printLines(status, 250);
  EXPECT_EQ(status->lineCount(), 200);
  EXPECT_EQ(opt.sbbs, 200);
}

TEST_F(PrintTest, ScrollStateFollowsTheVisibleLines) {
  // 400 pixels less the input line (15 + 2) hold 25 lines of 15 pixels.
  printLines(status, 40);
  EXPECT_EQ(status->scrollMax, 15);
  EXPECT_EQ(status->scrollPos, 15);
  EXPECT_EQ(win.window(status->handle).scrollMax, 15);

  struct Step {
    Scroll how;
    int position;
    int expected;
  };
  const Step steps[] = {
      {Scroll::LineUp, 0, 14},   {Scroll::PageUp, 0, 0},    {Scroll::LineUp, 0, 0},
      {Scroll::PageDown, 0, 15}, {Scroll::LineDown, 0, 15}, {Scroll::To, 7, 7},
      {Scroll::To, 99, 15},      {Scroll::Top, 0, 0},       {Scroll::Bottom, 0, 15}};
  for (const Step& s : steps) {
    scrollWindow(status, s.how, s.position);
    EXPECT_EQ(status->scrollPos, s.expected);
    EXPECT_EQ(win.window(status->handle).scrollPos, s.expected);
  }

  scrollWindow(status, Scroll::To, 5);
  Print(status, "new", kNormal);
  EXPECT_EQ(status->scrollPos, 5);  // the reader keeps the place
  EXPECT_EQ(status->scrollMax, 16);
}

TEST_F(PrintTest, NewLinesGoToThePainterOnlyWhileTheWindowShowsThem) {
  const auto& shown = win.window(status->handle);
  const int invalidations = shown.invalidations;
  Print(status, rep('x', 200), kNormal);
  EXPECT_EQ(shown.linesAdded, 3);  // every piece, and nothing painted yet
  EXPECT_EQ(shown.invalidations, invalidations);

  printLines(status, 30);
  scrollWindow(status, Scroll::Top);
  const int added = shown.linesAdded;
  Print(status, "unseen", kNormal);
  EXPECT_EQ(shown.linesAdded, added);

  scrollWindow(status, Scroll::Bottom);
  Print(status, "seen", kNormal);
  EXPECT_EQ(shown.linesAdded, added + 1);
}

// --- re-wrapping and painting -----------------------------------------------

TEST_F(PrintTest, RewrapAfterAResizeRestoresEveryLogicalLine) {
  const std::vector<std::string> texts = {rep("word ", 40), "short", rep('y', 150), "end"};
  Print(status, texts[0], kNormal, {.mw = 0});
  Print(status, texts[1], kInfo, {.mw = 0});
  Print(status, texts[2], kError, {.mw = 0, .tab = 4});
  Print(status, texts[3], kNormal);  // fixed width 85
  ASSERT_EQ(logicalLines(status), texts);

  resize(status, 300, 400);
  repaint(status);
  EXPECT_EQ(logicalLines(status), texts);
  for (const LineNode& n : status->buffer) {
    EXPECT_EQ(n.pixelWidth, 284);
    EXPECT_LE(n.text.size(), 35u);  // 284 pixels hold 35 characters
  }
  EXPECT_EQ(status->buffer.back().value, kNormal);
  EXPECT_EQ(std::prev(status->buffer.end(), 2)->value, kError);
  EXPECT_EQ(std::prev(status->buffer.end(), 2)->text.substr(0, 4), "    ");

  resize(status, 600, 400);
  repaint(status);
  EXPECT_EQ(logicalLines(status), texts);
  EXPECT_EQ(textsOf(status)[0], rep("word ", 14));
}

TEST_F(PrintTest, LinesOfAQuietWindowStayApartAfterManyLinesElsewhere) {
  WindowRecord* busy = makeTextWindow("#busy", WindowKind::Channel, 600, 400);
  Print(status, "first", kNormal, {.mw = 0});
  printLines(busy, 499);
  Print(status, "second", kNormal, {.mw = 0});
  resize(status, 500, 400);
  repaint(status);
  EXPECT_EQ(textsOf(status), (std::vector<std::string>{"first", "second"}));
}

TEST_F(PrintTest, OnlyVisibleLinesAreRewrapped) {
  for (int i = 0; i < 100; ++i) {
    Print(status, rep('z', 100), kNormal, {.mw = 0});
  }
  resize(status, 400, 400);
  repaint(status);
  EXPECT_EQ(status->buffer.front().pixelWidth, 584);
  EXPECT_EQ(status->buffer.back().pixelWidth, 384);
  EXPECT_EQ(status->scrollPos, status->scrollMax);
}

TEST_F(PrintTest, NewFontRewrapsVisibleLines) {
  Print(status, rep('z', 100), kNormal, {.mw = 0});
  win.charWidth = 10;
  status->font = win.createFont("Other", 12, 400);
  status->charWidth = 10;
  repaint(status);
  // 584 pixels hold 58 characters of 10 pixels.
  EXPECT_EQ(textsOf(status), (std::vector<std::string>{rep('z', 58), rep('z', 42)}));
  EXPECT_EQ(status->buffer.front().charWidthStamp, 10);
}

TEST_F(PrintTest, RePaintDrawsFromTheBottomUp) {
  Print(status, "old", kNormal);
  Print(status, "info", kInfo);
  Print(status, "error", kError);
  RecordingCanvas canvas;
  const Rect area = textArea(status);
  RePaint(status, canvas, area);
  ASSERT_EQ(canvas.fills.size(), 1u);
  EXPECT_EQ(canvas.fills[0], area);
  ASSERT_EQ(canvas.texts.size(), 3u);
  EXPECT_EQ(canvas.texts[0].text, "error");
  EXPECT_EQ(canvas.texts[0].x, 2);
  EXPECT_EQ(canvas.texts[0].y, area.bottom - status->lineHeight);
  EXPECT_EQ(canvas.texts[0].colour, cr[kError]);
  EXPECT_EQ(canvas.texts[2].text, "old");
  EXPECT_EQ(canvas.texts[2].y, area.bottom - 3 * status->lineHeight);
  EXPECT_EQ(canvas.texts[1].colour, cr[kInfo]);
}

TEST_F(PrintTest, RePaintOfAStripDrawsOnlyTheRowsThatMeetIt) {
  printLines(status, 40);
  const Rect area = textArea(status);
  const int lh = status->lineHeight;
  struct Case {
    Rect dirty;
    std::vector<std::string> drawn;  // bottom row first
  };
  const Case cases[] = {
      {{area.left, area.bottom - 2 * lh, area.right, area.bottom}, {"line 39", "line 38"}},
      // A strip that cuts rows draws them whole.
      {{area.left, area.bottom - 2 * lh - 1, area.right, area.bottom - lh + 1},
       {"line 39", "line 38", "line 37"}},
      {{area.left, area.bottom, area.right, area.bottom + lh}, {}},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    RePaint(status, canvas, area, c.dirty);
    std::vector<std::string> drawn;
    for (const Drawn& d : canvas.texts) drawn.push_back(d.text);
    EXPECT_EQ(drawn, c.drawn);
    if (c.drawn.empty()) {
      EXPECT_TRUE(canvas.fills.empty());
    } else {
      ASSERT_EQ(canvas.fills.size(), 1u);
      EXPECT_EQ(canvas.fills[0], c.dirty);
    }
  }
}

TEST_F(PrintTest, RePaintShowsTheScrolledPlace) {
  printLines(status, 40);
  scrollWindow(status, Scroll::To, 5);
  RecordingCanvas canvas;
  RePaint(status, canvas, textArea(status));
  // The bottom row shows line 40 - (15 - 5) = 30, counted from 1.
  EXPECT_EQ(canvas.texts.front().text, "line 29");
  EXPECT_EQ(canvas.texts.size(), 26u);  // 25 whole rows and a part at the top
  EXPECT_EQ(canvas.texts.back().text, "line 4");
}

TEST_F(PrintTest, RePaintDrawsEachRunInTheStyleItsCodesGive) {
  win.boldWidth = 2;
  Print(status, "a\x02" "bold\x02\x03" "04,02red\x1f\x16rev\x0f" "end", kInfo);
  RecordingCanvas canvas;
  RePaint(status, canvas, textArea(status));
  struct Run {
    std::string text;
    int x;
    Rgb colour, background;
    unsigned fontStyle;
    bool underline;
  };
  const Rgb red = codeColour(4), blue = codeColour(2);
  const std::vector<Run> expected = {
      {"a", 2, cr[kInfo], cr[kBackground], kFontPlain, false},
      {"bold", 10, cr[kInfo], cr[kBackground], kFontBold, false},
      {"red", 50, red, blue, kFontPlain, false},
      {"rev", 74, blue, red, kFontPlain, true},
      {"end", 98, cr[kInfo], cr[kBackground], kFontPlain, false},
  };
  ASSERT_EQ(canvas.texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Ink& ink = canvas.texts[i].ink;
    EXPECT_EQ(canvas.texts[i].text, expected[i].text);
    EXPECT_EQ(canvas.texts[i].x, expected[i].x) << expected[i].text;
    EXPECT_EQ(ink.colour, expected[i].colour) << expected[i].text;
    EXPECT_EQ(ink.background, expected[i].background) << expected[i].text;
    EXPECT_EQ(ink.fontStyle, expected[i].fontStyle) << expected[i].text;
    EXPECT_EQ(ink.underline, expected[i].underline) << expected[i].text;
  }
}

TEST_F(PrintTest, RePaintWhileSelectingInvertsTheSelection) {
  Print(status, "abcdef", kError);
  Print(status, "ghijkl", kInfo);
  const Rect area = textArea(status);
  const int lh = status->lineHeight;
  selectionPress(status, 2 + 8 * 2, area.bottom - 2 * lh + 1);  // "abcdef" before c
  selectionMove(status, 0, 0);
  selectionMove(status, 2 + 8 * 3, area.bottom - lh + 1);  // "ghijkl" before j
  ASSERT_TRUE(selectionActive(status));
  RecordingCanvas canvas;
  RePaint(status, canvas, area);
  std::vector<std::string> inverted, plain;
  for (const Drawn& d : canvas.texts) {
    (d.inverted ? inverted : plain).push_back(d.text);
    EXPECT_EQ(d.colour, cr[kNormal]);
  }
  EXPECT_EQ(inverted, (std::vector<std::string>{"ghi", "cdef"}));
  EXPECT_EQ(plain, (std::vector<std::string>{"jkl", "ab"}));
  clearcp();
  EXPECT_FALSE(selectionActive(status));
}

// --- timestamps and colours ---------------------------------------------------

TEST(Timestamp, PrefixesHourAndMinute) {
  std::tm at{};
  at.tm_hour = 9;
  at.tm_min = 5;
  std::string text = "hello";
  timestamp(text, at);
  EXPECT_EQ(text, "[9:05] hello");
  std::string empty;
  timestamp(empty, at);
  EXPECT_EQ(empty, "");
  at.tm_hour = 23;
  at.tm_min = 59;
  text = "x";
  timestamp(text, at);
  EXPECT_EQ(text, "[23:59] x");
}

TEST_F(PrintTest, ColourTable) {
  opt.colors = 0;
  setcolors();
  EXPECT_EQ(cr[1], (Rgb{45, 67, 165}));
  EXPECT_EQ(cr[4], (Rgb{135, 77, 77}));
  EXPECT_EQ(cr[6], (Rgb{255, 255, 255}));
  EXPECT_EQ(cr[7], cr[1]);
  EXPECT_EQ(cr[10], (Rgb{0, 143, 0}));
  EXPECT_EQ(cr[11], win.workspaceColour());
  EXPECT_EQ(cr[13], (Rgb{0, 192, 0}));
  EXPECT_EQ(cr[19], (Rgb{0, 0, 0}));

  struct FewColours : HeadlessWindows {
    int colourDepth() override { return 8; }
    Rgb systemTextColour() override { return {1, 2, 3}; }
    Rgb systemWindowColour() override { return {4, 5, 6}; }
  } few;
  platform = &few;
  setcolors();
  EXPECT_EQ(cr[1], (Rgb{15, 47, 95}));
  EXPECT_EQ(cr[4], (Rgb{95, 47, 47}));
  opt.colors = 1;
  setcolors();
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(cr[i], (Rgb{1, 2, 3})) << i;
  EXPECT_EQ(cr[6], (Rgb{4, 5, 6}));
  EXPECT_EQ(cr[12], (Rgb{255, 0, 0}));
  platform = &win;
}

}  // namespace
}  // namespace quib::test
