#include "app/find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/print.h"
#include "app/window.h"
#include "app/wrap.h"
#include "config/options.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

class FindTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    rec = findhwnd(makeStatus());
    for (int i = 0; i < 300; ++i)
      Print(rec, "line " + std::to_string(i) + (i % 50 ? "" : " Tea and TEA"), kNormal);
  }
  void TearDown() override {
    clearFound();
    QuibTest::TearDown();
  }
  // The text of the marked span, or "" when nothing in view is marked.
  std::string marked() const {
    long index = 0;
    for (const LineNode& n : rec->buffer) {
      std::size_t from = 0, to = 0;
      if (foundSpan(rec, static_cast<std::size_t>(index++), n.text.size(), &from, &to))
        return n.text.substr(0, from) + "[" + n.text.substr(from, to - from) + "]" + n.text.substr(to);
    }
    return "";
  }
  bool inView(const std::string& text) const {
    const long bottom = bottomIndex(rec);
    const long rows = textArea(rec).height() / rec->lineHeight;
    long index = 0;
    for (const LineNode& n : rec->buffer) {
      if (n.text == text) return index <= bottom && index > bottom - rows;
      ++index;
    }
    return false;
  }
  WindowRecord* rec = nullptr;
};

TEST_F(FindTest, GoesBackThroughTheScrollBackAndForwardAgainIgnoringCase) {
  // From the bottom the newest match comes first; each further look goes
  // older, match by match within a line.
  const std::vector<std::pair<bool, std::string>> steps = {
      {true, "line 250 Tea and [TEA]"}, {true, "line 250 [Tea] and TEA"},
      {true, "line 200 Tea and [TEA]"}, {false, "line 250 [Tea] and TEA"},
      {false, "line 250 Tea and [TEA]"},
  };
  for (const auto& [older, expected] : steps) {
    ASSERT_TRUE(findText(rec, "tea", older));
    EXPECT_EQ(marked(), expected);
  }
  EXPECT_FALSE(findText(rec, "tea", false));  // nothing newer
  EXPECT_EQ(marked(), "line 250 Tea and [TEA]");
  // An old match is scrolled into view.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(findText(rec, "TEA", true));
  EXPECT_EQ(marked(), "line 50 Tea and [TEA]");
  EXPECT_TRUE(inView("line 50 Tea and TEA"));
  EXPECT_FALSE(findText(rec, "no such words", true));
  EXPECT_EQ(marked(), "line 50 Tea and [TEA]");
  EXPECT_FALSE(findText(rec, "", true));
}

TEST_F(FindTest, TheMarkFollowsLinesThatGoAndLeavesWithTheWindow) {
  ASSERT_TRUE(findText(rec, "line 299", true));
  opt.sbbs = rec->lineCount();  // the buffer is full: each new line drops the oldest
  for (int i = 0; i < 10; ++i) Print(rec, "more " + std::to_string(i), kNormal);
  EXPECT_EQ(marked(), "[line 299]");
  rewrap(rec, rec->buffer.begin());
  EXPECT_EQ(marked(), "");
  ASSERT_TRUE(findText(rec, "more 9", true));
  closewindow(rec->handle);
  EXPECT_FALSE(foundSpan(rec, 0, 10, nullptr, nullptr));
}

}  // namespace
}  // namespace quib::test
