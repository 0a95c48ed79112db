// The evaluator: which lines are plain text and which are commands, how a
// command is cut and evaluated, aliases, the $* loop and the limits, seen
// at the server's end of the connection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "app/print.h"
#include "net/flood.h"
#include "net/sendline.h"
#include "script/evalfixture.h"

// Allocations can be made to fail: the one numbered failAt (from 1) throws.
namespace {
long allocationsMade = 0;
long failAt = 0;
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocationsMade;
  if (failAt > 0 && --failAt == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocationsMade;
  if (failAt > 0 && --failAt == 0) return nullptr;
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace quib::test {
namespace {

struct Case {
  const char* what;
  Lines lines;
  std::optional<std::string> params;
  Mode mode;
  Lines sent;
  int result;
  Lines aliases = {};
  const char* where = "#a";
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class EvaluateLinesTest : public EvalTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EvaluateLinesTest, SendsWhatTheCommandsMake) {
  const Case& c = GetParam();
  setAliases(c.aliases);
  clearAll();
  EXPECT_EQ(script(c.lines, named(c.where), c.params, c.mode), c.result);
  EXPECT_EQ(sent(), c.sent);
}

constexpr Mode Typed = Mode::Typed, Script = Mode::Script, Literal = Mode::Literal,
               External = Mode::External;
const std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Entry, EvaluateLinesTest,
    ::testing::Values(
        Case{"a typed single slash runs the text as written",
             {"/t $me x"},
             none,
             Typed,
             {"T $me x"},
             1},
        Case{"a typed double slash evaluates", {"//t $me x"}, none, Typed, {"T me x"}, 1},
        Case{"typed text is plain text",
             {"hello /there $me"},
             none,
             Typed,
             {"PRIVMSG #a :hello /there $me"},
             1},
        Case{"literal text keeps its slash",
             {"/join #x"},
             none,
             Literal,
             {"PRIVMSG #a :/join #x"},
             1},
        Case{"plain text fails outside a conversation", {"hello"}, none, Typed, {}, 0, {}, ""},
        Case{"typed bars stay in the one command", {"/t a | t b"}, none, Typed, {"T a | t b"}, 1},
        Case{"a double slash cuts at bars", {"//t a | t b"}, none, Typed, {"T a", "T b"}, 1},
        Case{"a bar without blanks does not cut", {"t a|b"}, none, Script, {"T a|b"}, 1},
        Case{"a lone slash does nothing", {"/"}, none, Typed, {}, 1},
        Case{"a blank line stops", {"   "}, none, Script, {}, 0},
        Case{"external text is plain text", {"t $me"}, none, External, {"PRIVMSG #a :t $me"}, 1},
        Case{"an external command is evaluated", {"/t $me"}, none, External, {"T me"}, 1},
        Case{"comments run nothing",
             {"; t a", "rem t b", "REM", "remark"},
             none,
             Script,
             {"REMARK "},
             1},
        Case{"script lines need no slash",
             {"t 1", "/t 2", "//t 3"},
             none,
             Script,
             {"T 1", "T 2", "T 3"},
             1}));

INSTANTIATE_TEST_SUITE_P(
    Parameters, EvaluateLinesTest,
    ::testing::Values(
        Case{"parameters, ranges and suffixes",
             {"t $2 $2- $2x $5 *2- *2 *1-2"},
             "a b c",
             Script,
             {"T b b- bx b c b c a b"},
             1},
        Case{"ranges without parameters are empty",
             {"t *0 *4 *3-1 $0 *9-12"},
             "a b c",
             Script,
             {"T "},
             1},
        Case{"star words that are no range stay",
             {"t * *x *1x *-1"},
             "a b",
             Script,
             {"T * *x *1x *-1"},
             1},
        Case{"a required parameter that is missing stops the list",
             {"t $$4", "t after"},
             "a b c",
             Script,
             {},
             0},
        Case{"a required parameter that is there", {"t $$2"}, "a b c", Script, {"T b"}, 1},
        Case{"a channel prefix goes in front once",
             {"t #$1 #$2 &$3"},
             "x #y z",
             Script,
             {"T #x #y &z"},
             1},
        Case{"the star loop runs once per parameter, then ends the list",
             {"t $*x", "t after"},
             "a b",
             Script,
             {"T a", "T b"},
             0},
        Case{"the star loop without parameters runs nothing", {"t $*"}, none, Script, {}, 0},
        Case{"the star loop ends the pieces after it", {"t $* | t after"}, "a", Script, {"T a"}, 0},
        Case{"no parameters at all", {"t $1 $$me"}, none, Script, {"T me"}, 1}));

INSTANTIATE_TEST_SUITE_P(
    Joins, EvaluateLinesTest,
    ::testing::Values(
        Case{"$+ joins values", {"t a $+ b $+ c"}, none, Script, {"T abc"}, 1},
        Case{"$+ at either end goes", {"$+ t a b $+"}, none, Script, {"T a b"}, 1},
        Case{"$+ after the command word joins it", {"t $+ a"}, none, Script, {"TA "}, 1},
        Case{"two $+ are one", {"t a $+ $+ b"}, none, Script, {"T ab"}, 1},
        Case{"$+ joins evaluated words", {"t $me $+ ! $2 $+ $1"}, "x y", Script, {"T me! yx"}, 1},
        Case{"$+ with an empty side", {"t $5 $+ x"}, "a", Script, {"T x"}, 1},
        Case{"brackets and doubled brackets",
             {"t [ $me ] [[ x ]]"},
             none,
             Script,
             {"T me [ x ]"},
             1},
        Case{"$+ in brackets joins the words as written",
             {"t [ $me $+ $me ]"},
             none,
             Script,
             {"T me$me"},
             1},
        Case{"brackets without partner stay", {"t ] [ x"}, none, Script, {"T ] [ x"}, 1},
        Case{"suffixes after a simple identifier",
             {"t $me, $me's $menu"},
             none,
             Script,
             {"T me, me's menu"},
             1},
        Case{"# is the channel of the window", {"t # $chan #x"}, none, Script, {"T #a #a #x"}, 1},
        Case{"# outside a channel is empty",
             {"t # $chan $chanx"},
             none,
             Script,
             {"T "},
             1,
             {},
             "bob"},
        Case{"braces are words until the first if", {"t { x }"}, none, Script, {"T { x }"}, 1}));

INSTANTIATE_TEST_SUITE_P(
    Aliases, EvaluateLinesTest,
    ::testing::Values(
        Case{"a typed alias runs its body evaluated",
             {"/j x y"},
             none,
             Typed,
             {"T me x y"},
             1,
             {"j t $me $1 $2"}},
        Case{"the first of two aliases of one name wins",
             {"/j x"},
             none,
             Typed,
             {"T first x"},
             1,
             {"j t first $1", "/j t second $1"}},
        Case{"an alias reaches the built-in of its own name",
             {"/join #x"},
             none,
             Typed,
             {"JOIN #x"},
             1,
             {"join join $1"}},
        Case{"a multi-line alias runs up to its closing brace",
             {"/m x"},
             none,
             Typed,
             {"T 1 x", "T 2"},
             1,
             {"m {", "t 1 $1", "t 2", "}", "n t outside"}},
        Case{"text after the opening brace is the first command",
             {"/m"},
             none,
             Typed,
             {"T 1", "T 2"},
             1,
             {"m { t 1", "t 2 }", "n t 3"}},
        Case{"a group on one line", {"/m x"}, none, Typed, {"T x"}, 1, {"m { t $1 }"}},
        Case{"the caller's parameters follow the alias words",
             {"a1 x"},
             "p q",
             Script,
             {"T x p q"},
             1,
             {"a1 t $1 $2 $3"}},
        Case{"a stop inside an alias stops its caller",
             {"s", "t after"},
             none,
             Script,
             {},
             0,
             {"s t $$9"}},
        Case{"mutual recursion ends at depth 100 with the server",
             {"/a"},
             none,
             Typed,
             {"A "},
             1,
             {"a b", "b a"}},
        Case{"an assignment runs as set", {"%x = 5"}, none, Script, {"T %x 5"}, 1, {"set t $1 $2"}},
        Case{"set keeps its variable a name, the next is a value",
             {"unset %a %b"},
             none,
             Script,
             {"T %a"},
             1,
             {"unset t $1 $2"}},
        Case{"typed with one slash both stay names",
             {"/unset %a %b"},
             none,
             Typed,
             {"T %a %b"},
             1,
             {"unset t $1 $2"}},
        Case{"a switch of set comes before its variable",
             {"/.set -q %a %b"},
             none,
             Script,
             {"T -q %a"},
             1,
             {".set t $1 $2 $3"}},
        Case{"a variable name built in brackets",
             {"set [ %a. $+ [ $me ] ] 5"},
             none,
             Script,
             {"T %a.me 5"},
             1,
             {"set t $1 $2"}},
        Case{"return N sets $result and the caller goes on",
             {"r", "t $result"},
             none,
             Script,
             {"T 5"},
             1,
             {"r { return 5 | t not", "t not }"}},
        Case{
            "return stops every caller", {"r | t not", "t not"}, none, Script, {}, 3, {"r return"}},
        Case{"halt stops every caller",
             {"outer", "t not"},
             none,
             Script,
             {},
             2,
             {"outer inner | t not", "inner halt"}}));

TEST_F(EvalTest, CommandCharacterStartsATypedCommand) {
  quib::textValues.commandchar = ".";
  clearAll();
  EXPECT_EQ(script({".t $me"}, a->handle, std::nullopt, Mode::Typed), 1);
  EXPECT_EQ(script({"..t x"}, a->handle, std::nullopt, Mode::Typed), 1);
  EXPECT_EQ(script({"/t y"}, a->handle, std::nullopt, Mode::Typed), 1);
  EXPECT_EQ(sent(), (Lines{"T $me", "T x", "T y"}));
}

// A parameter string holds at most an evaluation buffer: 360 one-letter
// words fill it, and a longer one is cut there rather than overrun.
TEST_F(EvalTest, StarLoopOverEveryWordOfAFullParameterString) {
  std::string words;
  for (int i = 0; i < 400; ++i) words += (i ? " " : "") + std::string(1, char('a' + i % 26));
  clearAll();
  EXPECT_EQ(script({"t $*"}, a->handle, words), 0);
  // So many small lines fill the socket pair; the rest wait their turn.
  Lines out = sent();
  while (!wsln.empty()) {
    SendRemainingLines();
    const Lines more = sent();
    out.insert(out.end(), more.begin(), more.end());
  }
  ASSERT_EQ(out.size(), 360u);
  EXPECT_EQ(out.front(), "T a");
  EXPECT_EQ(out.back(), std::string("T ") + char('a' + 359 % 26));
}

// A joined command stays under 700 characters: the word that would reach
// it is dropped with everything after it.
TEST_F(EvalTest, JoinedCommandStaysUnderSevenHundred) {
  clearAll();
  EXPECT_EQ(script({"t $str(650,x) $str(650,y) z"}, a->handle), 1);
  EXPECT_EQ(sent(), (Lines{"T " + std::string(650, 'x')}));
  // A line of 720 characters is cut to what a line list keeps.
  EXPECT_EQ(script({"t " + std::string(720, 'q')}, a->handle), 1);
  EXPECT_EQ(sent(), (Lines{"T " + std::string(kLineTextMax - 2, 'q')}));
}

TEST_F(EvalTest, BreakStopsARunningScript) {
  Lines lines;
  for (int i = 0; i < 300; ++i) lines.push_back("t " + std::to_string(i));
  pumpEvents = [] { breakRequested = true; };
  clearAll();
  EXPECT_EQ(script(lines, a->handle), 0);
  const std::size_t ran = sent().size();
  EXPECT_GE(ran, 1u);
  EXPECT_LT(ran, 300u);
  EXPECT_EQ(shownIn(""), (std::vector<Shown>{{"* Break: command halted!", 3}}));
  EXPECT_EQ(win.beeps, 1);
  // The next script starts afresh.
  pumpEvents = [] {};
  EXPECT_EQ(script({"t again"}, a->handle), 1);
  EXPECT_EQ(sent(), (Lines{"T again"}));
}

// Whatever allocation fails, the script ends with the one-line message of
// what could not be made, and nothing breaks.
TEST_F(EvalTest, RunningOutOfMemoryEndsTheScriptWithItsMessage) {
  setAliases({"al { t $1 [ $me $+ x ] | goto e", "t not", ":e", "if ($2 == q) return 1 }"});
  LineList lines;
  for (const char* l : {"if ($len(abc) == 3) { al $upper(x) *1-", "}", "t $left(2,abc) $*"})
    lines.aline(l, false, 0);
  const auto run = [&] {
    return nparseinput(a->handle, lines, std::string_view("p q"), Mode::Script, 0, 0, nullptr);
  };
  clearAll();
  const long before = allocationsMade;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(sent(), (Lines{"T X mex", "T ab p", "T ab q"}));
  const long total = allocationsMade - before;
  ASSERT_GT(total, 0);
  for (long n = 1; n <= total; ++n) {
    clearAll();
    failAt = n;
    const int result = run();
    const bool failed = failAt == 0;
    failAt = 0;
    EXPECT_TRUE(result == 0 || result == 1) << n;
    if (!failed) continue;
    bool said = false;
    for (const auto& rec : szch)
      for (const LineNode& node : rec->buffer)
        said = said || node.text.find("rror allocating") != std::string::npos;
    EXPECT_TRUE(said) << "allocation " << n;
  }
}

TEST_F(EvalTest, RunsInTheWindowItWasGiven) {
  clearAll();
  EXPECT_EQ(script({"say hi"}, bob->handle), 1);
  EXPECT_EQ(script({"t $chan"}, b->handle), 1);
  EXPECT_EQ(sent(), (Lines{"PRIVMSG bob :hi", "T #b"}));
}

TEST_F(EvalTest, NicknameAndChannelOfAWindow) {
  std::string out;
  win.window(a->handle).selection = {0, 2};
  EXPECT_TRUE(getnickname(a->handle, out));
  EXPECT_TRUE(getchannelname(a->handle, out));
  EXPECT_TRUE(getnickname(bob->handle, out));
  EXPECT_FALSE(getnickname(messages->handle, out));
  nickln.aline("zed", false, 0);
  EXPECT_TRUE(getnickname(messages->handle, out));
  EXPECT_FALSE(getchannelname(bob->handle, out));
  EXPECT_FALSE(getnickname(status, out));
  EXPECT_EQ(out, "carol#abobzed");
}

}  // namespace
}  // namespace quib::test
