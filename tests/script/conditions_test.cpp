// Conditions and jumps: what if, elseif and else let run, the comparisons,
// chains and blocks, goto with its labels, halt and return, and the
// messages that end a script.
#include "script/conditions.h"

#include <gtest/gtest.h>

#include "script/evalfixture.h"

namespace quib::test {
namespace {

struct Case {
  Lines lines;
  Lines sent;  // each "t x" sends "T x"
  int result = 1;
  std::vector<Shown> shown = {};  // in #a
  const char* params = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) {
  for (const std::string& l : c.lines) *os << l << " / ";
}

class ConditionsTest : public EvalTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ConditionsTest, RunsWhatTheConditionsLet) {
  const Case& c = GetParam();
  setAliases({"h halt", "r { return 7 | t not", "t not }", "r0 return"});
  clearAll();
  const std::optional<std::string> params =
      c.params ? std::optional<std::string>(c.params) : std::nullopt;
  EXPECT_EQ(script(c.lines, a->handle, params), c.result);
  EXPECT_EQ(sent(), c.sent);
  EXPECT_EQ(shownIn("#a"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Comparisons, ConditionsTest,
    ::testing::Values(
        Case{{"if (5 == 05) t numbers", "if (a == A) t text"}, {"T numbers", "T text"}},
        Case{{"if (10 > 9) t yes", "if (10 > 9a) t no"}, {"T yes"}},
        Case{{"if (99999999999999999999 > 9) t long", "if (-5 < 3) t text"}, {"T long", "T text"}},
        Case{{"if ($null) t no", "if (0) t zero", "if ($false) t no", "if ($true) t yes"},
             {"T zero", "T yes"}},
        Case{{"if (5 isnum 1-10) t in", "if (5 isnum 6-) t no", "if (5 isnum -4) t no",
              "if (5a isnum) t no", "if (12 isnum) t digits"},
             {"T in", "T digits"}},
        Case{{"if (7 !isnum) t no", "if (3 !> 2) t ignored"}, {"T ignored"}},
        Case{{"if (3 // 9) t divides", "if (0 // 9) t no", "if (3 \\\\ 9) t no",
              "if (2 \\\\ 9) t not", "if (x // 9) t no"},
             {"T divides", "T not"}},
        Case{{"if (b isin abc) t in", "if (B isin abc) t case", "if (d isin abc) t no",
              "if (d !isin abc) t not"},
             {"T in", "T case", "T not"}},
        Case{{"if (bob ison #a) t on", "if (zed ison #a) t no", "if (me isop #a) t op",
              "if (bob isop #a) t no", "if (bob ison #zz) t no"},
             {"T on", "T op"}},
        Case{{"if (#a ischan) t chan", "if (#zz ischan) t no", "if ($null ischan) t no",
              "if ($null !ischan) t negated"},
             {"T chan", "T negated"}},
        Case{{"if ($null == $null) t equal", "if ($null > 1) t no", "if ($null !isin a) t not",
              "if ($null !> 1) t ignored"},
             {"T equal", "T not", "T ignored"}},
        Case{{"if ($me == me) t yes", "if ($me != me) t no", "if ($me != you) t not",
              "if ($1 == $2) t no"},
             {"T yes", "T not"},
             1,
             {},
             "x y"},
        Case{{"if ((a == a)) t double", "if ( a == a ) t spaced", "if $me == me t bare"},
             {"T double", "T spaced", "T bare"}},
        Case{{"if ($len(abc) == 3) t len"}, {"T len"}},
        // The watch lists, filled by their commands first.
        Case{{".auto bob #a", ".ignore -t *!*@h1", ".ignore -e x!*@h1", ".protect carol #a",
              ".notify -a dave", "if (bob!u@h isauto #a) t auto", "if (bob!u@h isauto #b) t no",
              "if (bob!u@h isauto) t any", "if (y!z@h1 isignore ctcp) t ignored",
              "if (y!z@h1 isignore private) t no", "if (x!z@h1 isignore ctcp) t no",
              "if (carol isprotect #b) t anywhere", "if (zed isprotect) t no",
              "if (dave isnotify) t watched", "if (zed !isnotify) t not"},
             {"T auto", "T any", "T ignored", "T anywhere", "T watched", "T not"}}));

INSTANTIATE_TEST_SUITE_P(
    Chains, ConditionsTest,
    ::testing::Values(Case{{"if (a == b) || (c == c) t x"}, {"T x"}},
                      Case{{"if (a == a) && (b == c) t x"}, {}},
                      Case{{"if (a == a) || (b == c) t x"}, {"T x"}},
                      Case{{"if (a == b) && (c == c) t x"}, {}},
                      Case{{"if (a == a) && (b == b) && (c == c) t x"}, {"T x"}},
                      Case{{"if (a == b) && (c == c) || (d == d) t x"}, {"T x"}},
                      Case{{"if (1) if (2) t nested"}, {"T nested"}}));

INSTANTIATE_TEST_SUITE_P(
    Branches, ConditionsTest,
    ::testing::Values(
        Case{{"if (a == b) t 1", "else t 2"}, {"T 2"}},
        Case{{"if (a == a) t 1", "else t 2"}, {"T 1"}},
        Case{{"if (a == b) t 1", "elseif (a == a) t 2", "else t 3"}, {"T 2"}},
        Case{{"if (a == b) t 1", "elseif (a == c) t 2", "else t 3"}, {"T 3"}},
        Case{{"elseif (a == a) t 1", "else t 2", "t 3"}, {"T 3"}},
        Case{{"if (a == b) t 1 | t 2"}, {"T 2"}}, Case{{"if (a == a) t 1 | t 2"}, {"T 1", "T 2"}},
        Case{{"if (a == b) { t 1", "t 2 }", "t 3"}, {"T 3"}},
        Case{{"if (a == b) { t 1 } | t 2", "t 3"}, {"T 2", "T 3"}},
        Case{{"if (a == a) {", "t 1", "}", "else {", "t 2", "}", "t 3"}, {"T 1", "T 3"}},
        Case{{"if (a == b) {", "t 1", "}", "elseif (b == b) {", "t 2", "}", "else t 4", "t 3"},
             {"T 2", "T 3"}},
        Case{{"if (a == b) {", "if (x == x) { t 1 }", "t 2", "}", "t 3"}, {"T 3"}},
        Case{{"if (a == b) {", "t 1 | }", "t 2"}, {"T 2"}}));

INSTANTIATE_TEST_SUITE_P(
    Refusals, ConditionsTest,
    ::testing::Values(
        Case{{"if (a == a)", "t after"}, {}, 0, {{"* /if: insufficient parameters", 1}}},
        Case{{"if", "t after"}, {}, 0, {{"* /if: insufficient parameters", 1}}},
        Case{{"if () t x"}, {}, 0, {{"* /if: invalid format", 1}}},
        Case{{"if (a == b t x"}, {}, 0, {{"* /if: invalid format", 1}}},
        Case{{"if (a ==) t x"}, {}, 0, {{"* /if: invalid format", 1}}},
        Case{{"if (a !) t x"}, {}, 0, {{"* /if: invalid format", 1}}},
        Case{{"if (a foo b) t x"}, {}, 0, {{"* /if: \"foo\" unknown operator", 1}}},
        Case{{"if (a == a) || (b == b)"}, {}, 0, {{"* /if: ambiguous format", 1}}},
        Case{{"if (a == b) {", "t 1"}, {}, 0, {{"* /if: close bracket not found", 1}}},
        Case{{"if (a == b) t 1", "elseif"}, {}, 0, {{"* /elseif: insufficient parameters", 1}}},
        Case{{"if (a == b) t 1", "elseif (x y z) t 2"},
             {},
             0,
             {{"* /elseif: \"y\" unknown operator", 1}}},
        Case{{"if (a == b) t 1", "else"}, {}, 0, {{"* /else: insufficient parameters", 1}}}));

INSTANTIATE_TEST_SUITE_P(
    Jumps, ConditionsTest,
    ::testing::Values(Case{{"goto end", "t 1", ":end", "t 2"}, {"T 2"}},
                      Case{{"goto END", "t 1", ": end rest of line", "t 2"}, {"T 2"}},
                      Case{{"goto b | t 1", "t 2 | :b | t 3"}, {"T 3"}},
                      Case{{"if (a == a) goto $1", "t 1", ":x", "t 2"}, {"T 2"}, 1, {}, "x"},
                      Case{{":a", "t 1", ":a"}, {"T 1"}, 0}, Case{{"goto nowhere", "t 1"}, {}, 0},
                      Case{{"goto", "t 1"}, {}, 0, {{"* /goto: insufficient parameters", 1}}},
                      Case{{"h", "t no"}, {}, 2}, Case{{"r", "t $result"}, {"T 7"}},
                      Case{{"r0 | t no", "t no"}, {}, 3}, Case{{"return 4", "t no"}, {}, 104},
                      Case{{"return -4"}, {}, 100}));

TEST_F(EvalTest, MissingLabelAndDuplicateLabelReportInTheStatusWindow) {
  clearAll();
  EXPECT_EQ(script({"goto nowhere", "t 1"}, a->handle), 0);
  EXPECT_EQ(shownIn(""), (std::vector<Shown>{{"* /goto: \"nowhere\" not found", 1}}));
  clearAll();
  EXPECT_EQ(script({":a", ":a"}, a->handle), 0);
  EXPECT_EQ(shownIn(""), (std::vector<Shown>{{"* /goto: error duplicate \"a\" found", 1}}));
  EXPECT_EQ(win.beeps, 1);
}

// A script on the main thread stops for Control+Break, even a loop that
// never ends by itself.
TEST_F(EvalTest, BreakEndsARunawayGoto) {
  int pumps = 0;
  static int* counter = nullptr;
  counter = &pumps;
  pumpEvents = [] {
    if (++*counter == 3) breakRequested = true;
  };
  clearAll();
  EXPECT_EQ(script({":top", "t x", "goto top"}, a->handle), 0);
  EXPECT_EQ(pumps, 3);
  EXPECT_GT(sent().size(), 10u);
  EXPECT_EQ(shownIn(""), (std::vector<Shown>{{"* Break: command halted!", 3}}));
}

struct Comparison {
  const char* a;
  const char* b;
  int sign;
};

TEST(CompareTest, NumbersOfAnyLengthElseTextIgnoringCase) {
  const Comparison cases[] = {
      {"5", "05", 0},
      {"10", "9", 1},
      {"", "0", 0},
      {"007", "8", -1},
      {"123456789012345678901234567890", "99", 1},
      {"a", "B", -1},
      {"Abc", "aBC", 0},
      {"10", "9a", -1},
      {"-5", "3", -1},
  };
  for (const Comparison& c : cases) {
    const int got = compare(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace quib::test
