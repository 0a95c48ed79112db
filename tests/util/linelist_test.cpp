#include "util/linelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quib {
namespace {

LineList listOf(const std::vector<std::string>& texts) {
  LineList list;
  for (const std::string& t : texts) list.aline(t, false, 0);
  return list;
}

std::vector<std::string> textsOf(const LineList& list) {
  std::vector<std::string> out;
  for (const LineNode& n : list) out.push_back(n.text);
  return out;
}

struct SortedCase {
  const char* name;
  std::vector<std::string> before;
  std::string added;
  std::vector<std::string> after;
};

class SortedInsertion : public ::testing::TestWithParam<SortedCase> {};

TEST_P(SortedInsertion, PutsTheTextInItsPlace) {
  const SortedCase& c = GetParam();
  LineList list = listOf(c.before);
  list.aline(c.added, true, 7);
  EXPECT_EQ(textsOf(list), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SortedInsertion,
    ::testing::Values(
        SortedCase{"BetweenLowerCase", {"bob", "dave"}, "carl", {"bob", "carl", "dave"}},
        SortedCase{"LowerGoesAfterCapitals",
                   {"Bob", "Zed", "alice"},
                   "carl",
                   {"Bob", "Zed", "alice", "carl"}},
        SortedCase{"UpperAmongUpper",
                   {"Bob", "Zed", "alice", "carl"},
                   "Carl",
                   {"Bob", "Carl", "Zed", "alice", "carl"}},
        SortedCase{"LowerPassesCapitals",
                   {"Bob", "Zed", "alice", "carl"},
                   "bert",
                   {"Bob", "Zed", "alice", "bert", "carl"}},
        SortedCase{"UpperBeforeFirstLower", {"Bob", "alice"}, "Zoe", {"Bob", "Zoe", "alice"}},
        SortedCase{"NonLettersPassedOver",
                   {"@op", "+voice", "bob"},
                   "alice",
                   {"@op", "+voice", "alice", "bob"}},
        SortedCase{"LastGoesToTheTail", {"abe", "bea"}, "zed", {"abe", "bea", "zed"}},
        SortedCase{"EmptyList", {}, "x", {"x"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LineList, AlineCutsLongTextsAndKeepsTheValue) {
  LineList list;
  auto node = list.aline(std::string(1000, 'x'), false, 3);
  EXPECT_EQ(node->text.size(), kLineTextMax);
  EXPECT_EQ(node->value, 3);
  EXPECT_EQ(node->lineNo, 0u);
}

TEST(LineList, AtoplineWithUniqueDropsTheOlderCopy) {
  LineList list = listOf({"one", "Two", "three", "two"});
  list.atopline("TWO", true);
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"TWO", "one", "three", "two"}));
  list.atopline("one", false);
  EXPECT_EQ(list.numlines(), 5u);
}

TEST(LineList, RemovesMovesAndInsertsChains) {
  LineList list = listOf({"a", "b", "c"});
  list.rtopline();
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"b", "c"}));

  auto c = std::next(list.begin());
  list.movetotop(c);
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"c", "b"}));

  list.iline(std::next(list.begin()), listOf({"x", "y"}));
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"c", "x", "y", "b"}));
  list.iline(list.end(), listOf({"z"}));
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"c", "x", "y", "b", "z"}));

  auto after = list.rline(list.find("Y"));
  EXPECT_EQ(after->text, "b");
  EXPECT_EQ(list.find("nothing"), list.end());

  list.freelines();
  EXPECT_TRUE(list.empty());
  list.rtopline();  // on an empty list: nothing happens
  EXPECT_EQ(list.numlines(), 0u);
}

}  // namespace
}  // namespace quib
