// Identifiers: name matching and suffixes, arguments and their errors, and
// the values of each, seen in the command "t" makes for the server.
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "config/serverentry.h"
#include "irc/addresslist.h"
#include "irc/numerics.h"
#include "script/evalfixture.h"

namespace quib::test {
namespace {

struct Case {
  const char* line;   // run as "t " followed by this
  const char* value;  // what follows "T "
  const char* where = "#a";
  const char* params = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.line;
}

class IdentifierValuesTest : public EvalTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    Port = 6697;
    a->setTopic("the topic here");
    a->setModes("[+nt]");
    CActive = b->handle;
    addnick("bob", "b@host.example.org", false);
    win.window(a->handle).selection = {0, 2};
    writeFile("f.txt", "a\r\n\r\nbb\n");
  }
};

TEST_P(IdentifierValuesTest, Value) {
  const Case& c = GetParam();
  clearAll();
  const std::optional<std::string> params =
      c.params ? std::optional<std::string>(c.params) : std::nullopt;
  EXPECT_EQ(script({std::string("t ") + c.line}, named(c.where), params), 1);
  EXPECT_EQ(sent(), (Lines{std::string("T ") + c.value}));
}

INSTANTIATE_TEST_SUITE_P(
    Text, IdentifierValuesTest,
    ::testing::Values(
        Case{"$left(3,abcdef) $mid(2,3,abcdef) $right(2,abc)", "abc bcd bc"},
        Case{"$mid(7,1,abc) $left(0,abc) $mid(0,2,abc) $right(-1,abc)", ""},
        Case{"$right(9,abc) $mid(2,9,abc) $left(3,a,b)", "abc bc a,b"},
        Case{"$token(2,44,a,b,c) $token(0,44,a,b,c) $token(4,44,a,b,c)", "b 3"},
        Case{"$token(0,44,a,b,) $token(3,44,a,,c) $token(0,44,,a) $token(1,0,abc)", "2 c 2"},
        Case{"$token(2,32,$me x)", "x"}, Case{"$pos(Hello,LL) $pos(abc,abcd) $pos(abc,x)", "3"},
        Case{"$count(banana,an) $count(aaaa,aa) $count(abc,x) $count(a,abc)", "2 2 0"},
        Case{"$replace(aXbx,x,-) $remove(aXbx,x) $remove(xx,x)", "a-b- ab"},
        Case{"$str(ab,3) $str(3,ab) $len($str(999,abc))", "ababab 648"},
        Case{"$rand(5,5) $rand(a,5) $rand(9,2) $rand(B,B) $rand(a,B) $rand(c,a)", "5 9 B"},
        Case{"$longip(1.2.3.4) $longip(16909060) $longip(x) $longip(4294967295)",
             "16909060 1.2.3.4 255.255.255.255"},
        Case{"$abs() $abs(-42) $abs(-1234567890123) $abs(x)", "42 1234567890123 0"},
        Case{"$upper($me is here) $len(hello $me) $lower(ABC)", "ME IS HERE 9 abc"},
        Case{"$asc(A) $asc(\xC3\xA9) $chr(65) $chr(321) $chr(0)", "65 67 A A"},
        Case{"$nopath(/a/b/c.txt) $nopath(c.txt)", "c.txt c.txt"},
        Case{"$left($len(abcd),abcdef) $len( a b ) $len(a b)", "abcd 3 3"},
        Case{"$len($cr) $len($lf) $crx $portx", "1 1 $crx $portx"},
        Case{"$null $nullx $true $falsehood $away", "$null $null $true $false $false"},
        Case{"$unknown $ $$ $x(1)", "$unknown $ $$ $x(1)"},
        Case{"$!nick $$!nick $!", "$nick $$nick"},
        // Numbers that are no numbers read as 0; extra arguments stay text.
        Case{"$left(x,abc) $mid(a,b,abc) $token(x,y,abc) $chr(z) $str(-,ab) $nick(x,#a)", "4"},
        Case{"$len(a,b,c) $upper(a,b) $left(2,a,b,c)", "5 A,B a,"}));

// Apart from the tables: test names cannot hold control characters.
TEST_F(IdentifierValuesTest, StripLeavesTheFormattingCodesOut) {
  clearAll();
  EXPECT_EQ(script({"t $strip(\x02" "bold\x02 \x03" "04,12red\x03 \x1f" "under\x0f \x03"
                    "3green) $strip(\x16\x1d\x1e\x11" "x)"},
                   named("#a"), std::nullopt),
            1);
  EXPECT_EQ(sent(), (Lines{"T bold red under green x"}));
}

INSTANTIATE_TEST_SUITE_P(
    State, IdentifierValuesTest,
    ::testing::Values(
        Case{"$me $port $server $ip $host", "me 6697 irc.test [unknown] [unknown]"},
        Case{"$chan $channels $nicks $result $active", "#a #anels 0 #b"},
        Case{"$chan $chanx $nick $nickx", "", "bob"},
        Case{"$channel(0) $channel(2) $channel(3) $query(0) $query(1)", "2 #b 1 bob"},
        Case{"$nick(0,#a) $nick(1,#a) $opnick(2,#a) $nopnick(1,#a) $nick(9,#a) $nick(1,#zz)",
             "4 carol me bob"},
        Case{"$opnick(0,#a) $nopnick(0,#a) $nick(0,#b)", "2 2 2"},
        Case{"$topic(#a) $mode(#a) $topic(#zz) $mode(#b)", "the topic here +nt"},
        Case{"$snicks $snick(2,#a) $snick(0,#a) $snick(3,#a)", "carol,bob bob 2"},
        Case{"$snicks", "", "#b"},
        Case{"$address(bob,0) $address(bob,3) $address(zed,0)",
             "bob!b@host.example.org *!*@host.example.org"},
        Case{"$mask(bob!~user@1.2.3.4,3) $mask(abc,1) $mask(a!b,1)", "*!*user@1.2.3.* abc a"},
        Case{"$level(bob!x@y) $maddress(bob)", "1"},
        Case{"$exists(f.txt) $exists(none.txt) $lines(f.txt) $lines(none.txt) $lof(f.txt)",
             "$true $false 2 8"},
        Case{"$chat(0) $get(0) $send(0) $notify(0) $url $pnick", "0 0 0 0"},
        Case{"$?1 $! #$?2 $?#", "x x #y #a", "#a", "x y"}));

TEST_F(EvalTest, FoldersAndTheClipboard) {
  win.clip = "first line\r\nsecond";
  clearAll();
  EXPECT_EQ(script({"t $cb", "t $quibdir", "t $getdir"}, a->handle), 1);
  EXPECT_EQ(sent(), (Lines{"T first line", "T " + szPATH, "T " + szGetDir}));
}

// Times are local, with English names; years have two digits.
TEST_F(EvalTest, DatesAndTimes) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  static const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                               "Thursday", "Friday", "Saturday"};
  clearAll();
  EXPECT_EQ(script({"t $date $adate $day"}, a->handle), 1);
  const Lines out = sent();
  // Run at midnight the date may turn; what counts is the form.
  EXPECT_EQ(out, (Lines{fmt::sprintf("T %d/%02d/%02d %d/%02d/%02d %s", t.tm_mday, t.tm_mon + 1,
                                     t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_year % 100,
                                     days[t.tm_wday])}));
  EXPECT_EQ(script({"t $len($time) $timestamp $ctime"}, a->handle), 1);
  const std::string line = sent().at(0);
  EXPECT_TRUE(line.find(fmt::sprintf(" [%d:", t.tm_hour)) != std::string::npos) << line;
  EXPECT_EQ(script({"t $len($fulldate) $asctime(x)"}, a->handle), 1);
  EXPECT_EQ(sent().at(0).substr(0, 5), "T 24 ");

  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(script({"t $asctime(0) $asctime(99999999999999999)"}, a->handle), 1);
  unsetenv("TZ");
  tzset();
  EXPECT_EQ(sent(), (Lines{"T Thu Jan 1 00:00:00 1970"}));
}

struct Refusal {
  const char* line;
  std::vector<Shown> shown;  // in #a
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.line;
}

class IdentifierRefusalsTest : public EvalTest, public ::testing::WithParamInterface<Refusal> {};

// Each stops the command list: nothing is sent, not even the next command.
TEST_P(IdentifierRefusalsTest, StopsTheList) {
  const Refusal& c = GetParam();
  clearAll();
  EXPECT_EQ(script({std::string("t ") + c.line, "t after"}, a->handle), 0);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(shownIn("#a"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, IdentifierRefusalsTest,
    ::testing::Values(Refusal{"$left(3)", {{"* Missing parameters: $left", 1}}},
                      Refusal{"$$left(3)", {{"* Missing parameters: $$left", 1}}},
                      Refusal{"$mid(1,2)", {{"* Missing parameters: $mid", 1}}},
                      Refusal{"$left(3, )", {{"* Missing parameters: $left", 1}}},
                      Refusal{"$upper($left(1))", {{"* Missing parameters: $left", 1}}},
                      Refusal{"$len(a", {{"* Bracket mismatch in $len", 1}}},
                      Refusal{"$len(a b c", {{"* Bracket mismatch in $len", 1}}},
                      Refusal{"$len(a)) b", {{"* Bracket mismatch in $len", 1}}},
                      Refusal{"$dde a b", {{"* $dde: insufficient parameters", 1}}},
                      Refusal{"$file", {{"* $file: insufficient parameters", 1}}},
                      Refusal{"$hfile", {{"* $hfile: insufficient parameters", 1}}},
                      Refusal{"$dir", {{"* $dir: insufficient parameters", 1}}},
                      Refusal{"$?=\"never closed", {}}, Refusal{"$$nick", {}},
                      Refusal{"$$left(0,abc)", {}}));

// An argument may not grow past 600 characters while it looks for its ")".
TEST_F(EvalTest, UnbalancedArgumentStopsAtItsLimit) {
  std::string line = "t $len(a";
  for (int i = 0; i < 60; ++i) line += " " + std::string(10, 'w');
  clearAll();
  EXPECT_EQ(script({line + ")"}, a->handle), 0);
  EXPECT_EQ(shownIn("#a"), (std::vector<Shown>{{"* Bracket mismatch in $len", 1}}));
}

TEST_F(EvalTest, WordsAfterAnIdentifier) {
  clearAll();
  // $dde takes its three words, evaluated; nothing answers yet.
  EXPECT_EQ(script({"t $dde a $me c d"}, a->handle), 1);
  // A quoted prompt takes the words up to its closing quote.
  EXPECT_EQ(script({"t $?=\"Your nick\" after"}, a->handle), 1);
  EXPECT_EQ(script({"t $file=\"Pick one\" x $file /tmp/*.* y"}, a->handle), 1);
  EXPECT_EQ(sent(), (Lines{"T d", "T after", "T y"}));
}

// A remote handler has no user: its dialogs stop the command, and the
// names only the remote identifiers know have no value without an event.
TEST_F(EvalTest, RemoteHandlersAskNoUser) {
  clearAll();
  EXPECT_EQ(script({"t $chan $nick $fulladdress word $me"}, a->handle, std::nullopt, Mode::Remote),
            1);
  EXPECT_EQ(script({"t $?", "t after"}, a->handle, std::nullopt, Mode::Remote), 0);
  EXPECT_EQ(script({"t $file x", "t after"}, a->handle, std::nullopt, Mode::Remote), 0);
  EXPECT_EQ(sent(), (Lines{"T word me"}));
}

}  // namespace
}  // namespace quib::test
