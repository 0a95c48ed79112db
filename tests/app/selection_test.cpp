#include <gtest/gtest.h>

#include <string>

#include "app/print.h"
#include "app/wrap.h"
#include "config/options.h"
#include "support/fixture.h"

namespace quib::test {

// In print_test.cpp.
WindowRecord* makeTextWindow(std::string_view name, WindowKind kind, int width, int height);

namespace {

struct Spot {
  long line;  // display line counted from the head
  int column;
};

class SelectionTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    status = makeTextWindow(kStatusName, WindowKind::Status, 600, 400);
  }
  // Pixel position of a caret place in the window as it is shown now.
  std::pair<int, int> at(const WindowRecord* rec, Spot s) {
    const Rect area = textArea(rec);
    const long row = bottomIndex(rec) - s.line;
    return {2 + 8 * s.column, area.bottom - static_cast<int>(row + 1) * rec->lineHeight + 1};
  }
  void drag(WindowRecord* rec, Spot from, Spot to, int moves = 2) {
    const auto [x0, y0] = at(rec, from);
    selectionPress(rec, x0, y0);
    const auto [x1, y1] = at(rec, to);
    for (int i = 0; i < moves; ++i) selectionMove(rec, x1, y1);
  }
  // Selects and releases; the clipboard afterwards ("" when nothing was copied).
  std::string copy(Spot from, Spot to, bool shift) {
    win.clip.clear();
    drag(status, from, to);
    selectionRelease(status, shift);
    return win.clip;
  }
  WindowRecord* status = nullptr;
};

struct CopyCase {
  const char* name;
  Spot from, to;
  bool shift;
  std::string copied;
};

class Copy : public SelectionTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(Copy, JoinsTheSelectedText) {
  Print(status, "hello world", kNormal);
  Print(status, "abcdefghijklmnop qrst", kNormal,
        {.mw = 10, .tab = 2});  // "abcdefghijk", "  lmnop qrst"
  Print(status, "last line", kNormal);
  ASSERT_EQ(std::next(status->buffer.begin(), 2)->text, "  lmnop qrst");
  const CopyCase& c = GetParam();
  EXPECT_EQ(copy(c.from, c.to, c.shift), c.copied);
  EXPECT_FALSE(selectionActive(status));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Copy,
    ::testing::Values(
        CopyCase{
            "PiecesOfOneLineJoinWithoutIndent", {1, 0}, {2, 12}, false, "abcdefghijklmnop qrst"},
        CopyCase{"LogicalLinesSeparated",
                 {0, 6},
                 {3, 4},
                 false,
                 "world\r\nabcdefghijklmnop qrst\r\nlast"},
        CopyCase{
            "BackwardsSelection", {3, 4}, {0, 6}, false, "world\r\nabcdefghijklmnop qrst\r\nlast"},
        CopyCase{"ShiftCopiesLinesAsShown",
                 {0, 6},
                 {3, 4},
                 true,
                 "world\r\nabcdefghijk\r\n  lmnop qrst\r\nlast\r\n"},
        CopyCase{"StartInsideAContinuation", {2, 3}, {3, 2}, false, "mnop qrst\r\nla"},
        CopyCase{"TwoCharacters", {0, 0}, {0, 2}, false, "he"},
        CopyCase{"OneCharacterCopiesNothing", {0, 0}, {0, 1}, false, ""},
        CopyCase{"OneCharacterWithShiftCopiesNothing", {0, 4}, {0, 5}, true, ""},
        CopyCase{"EmptySelectionCopiesNothing", {0, 3}, {0, 3}, false, ""}),
    [](const auto& c) { return std::string(c.param.name); });

struct ThresholdCase {
  int charWidth;
  int moves;
  bool selecting;
};

TEST_F(SelectionTest, StartsAfterAThirdOfTheCharacterWidthInMoves) {
  Print(status, "hello world", kNormal);
  const ThresholdCase cases[] = {{8, 1, false}, {8, 2, true},  {12, 3, false},
                                 {12, 4, true}, {3, 1, false}, {3, 2, true}};
  for (const ThresholdCase& c : cases) {
    status->charWidth = c.charWidth;
    drag(status, {0, 0}, {0, 5}, c.moves);
    EXPECT_EQ(selectionActive(status), c.selecting) << c.charWidth << " " << c.moves;
    win.clip.clear();
    selectionRelease(status, false);
    EXPECT_EQ(win.clip, c.selecting ? "hello" : "") << c.charWidth << " " << c.moves;
  }
}

TEST_F(SelectionTest, TransferWindowsHaveNoSelection) {
  WindowRecord* send = makeTextWindow("Send bob x", WindowKind::Transfer, 300, 100);
  Print(send, "progress", kNormal);
  selectionPress(send, 2, 2);
  selectionMove(send, 40, 2);
  selectionMove(send, 40, 2);
  EXPECT_FALSE(selectionActive(send));
}

TEST_F(SelectionTest, ClearingDropsTheSelection) {
  Print(status, "hello world", kNormal);
  drag(status, {0, 0}, {0, 5});
  ASSERT_TRUE(selectionActive(status));
  const int invalidations = win.window(statwin).invalidations;
  clearcp();
  EXPECT_FALSE(selectionActive(status));
  EXPECT_GT(win.window(statwin).invalidations, invalidations);
  win.clip.clear();
  selectionRelease(status, false);
  EXPECT_EQ(win.clip, "");
}

TEST_F(SelectionTest, SelectionStaysOnItsTextWhileOldLinesAreDropped) {
  opt.sbbs = 200;
  for (int i = 0; i < 200; ++i) Print(status, "line " + std::to_string(i), kNormal);
  drag(status, {198, 0}, {199, 8});
  Print(status, "a", kNormal);
  Print(status, "b", kNormal);
  ASSERT_EQ(status->lineCount(), 200);
  win.clip.clear();
  selectionRelease(status, false);
  EXPECT_EQ(win.clip, "line 198\r\nline 199");
}

}  // namespace
}  // namespace quib::test
