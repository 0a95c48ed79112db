// Script variables: the [Variables] line format, set/unset/inc/dec with
// their number rules and messages, substitution by the evaluator, and the
// round trip through the variables file.
#include "remote/variables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/lists.h"
#include "config/settings.h"
#include "script/commandfixture.h"
#include "script/evaluate.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class VariablesTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    for (std::string* f : {&ufile, &vfile, &cfile, &efile, &rfile}) *f = "remote.ini";
  }

  static void define(const Lines& entries) {
    szvars.freelines();
    for (const std::string& e : entries) szvars.aline(e, false, 0);
  }
  static Lines stored() {
    Lines out;
    for (const LineNode& n : szvars) out.push_back(n.text);
    return out;
  }
  static std::optional<std::string> value(std::string_view name) {
    std::string out;
    if (!getvar(name, out)) return std::nullopt;
    return out;
  }
};

TEST_F(VariablesTest, LinesAreReadAsNameAndValue) {
  define({"%count \"\"", "%alone", "%blank   ", "%a   spaced  value ", "junk %b 2", "%Cased 3",
          "no name here"});
  struct Case {
    const char* name;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"%count", ""},            // the empty value
      {"%alone", std::nullopt},  // a name alone is not defined
      {"%blank", std::nullopt},  // nor one followed by blanks only
      {"%a", "spaced  value "},  // leading blanks go, the rest is kept
      {"%b", "2"},               // the name starts at the first "%"
      {"%CASED", "3"},           // names compare ignoring case
      {"%cased", "3"},
      {"%missing", std::nullopt},
      {"count", std::nullopt},  // the "%" is part of the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(value(c.name), c.value);
  }
  // A value is appended to what the caller has; an unknown name clears it.
  std::string out = "x=";
  EXPECT_NE(getvar("%b", out), nullptr);
  EXPECT_EQ(out, "x=2");
  EXPECT_EQ(getvar("%nothing", out), nullptr);
  EXPECT_EQ(out, "");
}

TEST_F(VariablesTest, CommandsChangeTheList) {
  struct Case {
    Lines before;
    const char* command;
    Lines after;
  };
  const Case cases[] = {
      // set: text, or integer arithmetic when the first and third words are digits.
      {{}, "/set %x hello   there", {"%x hello there"}},
      {{}, "/set %x 7 / 2", {"%x 3"}},
      {{}, "/set %x 7 / 0", {"%x 0"}},
      {{}, "/set %x 7 % 0", {"%x 0"}},
      {{}, "/set %x 7 % 4", {"%x 3"}},
      {{}, "/set %x 2 * 21 and more", {"%x 42"}},
      {{}, "/set %x 5 - 12", {"%x -7"}},
      {{}, "/set %x 7 x 2", {"%x 0"}},
      {{}, "/set %x 1 2 3", {"%x 0"}},
      {{}, "/set %x 7 / y", {"%x 7 / y"}},
      {{}, "/set %x -7 + 1", {"%x -7 + 1"}},
      {{}, "/set %x 7 +", {"%x 7 +"}},
      // 64 bits: the sum wraps, a longer number counts as the largest.
      {{}, "/set %x 9223372036854775807 + 1", {"%x -9223372036854775808"}},
      {{}, "/set %x 99999999999999999999 - 0", {"%x 9223372036854775807"}},
      {{}, "/set -q %x 1", {"%x 1"}},
      // The first line of a name is kept and updated, later ones go.
      {{"%a 1", "%b 2", "%A 3"}, "/set %a 9", {"%a 9", "%b 2"}},
      {{"%a 1", "%b 2"}, "/set %a", {"%b 2"}},
      {{"%a 1", "%b 2", "%a 3"}, "/unset %a", {"%b 2"}},
      {{"%a 1"}, "/unset %nothing", {"%a 1"}},
      {{"%a 1", "%b 2"}, "/unsetall", {}},
      // inc and dec: digits only are numbers; a missing variable starts at 0.
      {{}, "/inc %n", {"%n 1"}},
      {{}, "/dec %n", {"%n -1"}},
      {{"%n -1"}, "/inc %n", {"%n -1"}},
      {{"%n abc"}, "/inc %n", {"%n abc"}},
      {{"%n 3"}, "/dec %n 5", {"%n -2"}},
      {{"%n 3"}, "/inc %n 10", {"%n 13"}},
      {{"%n 3"}, "/inc %n x", {"%n 4"}},
      {{"%n 3"}, "/inc %n -2", {"%n 4"}},
      {{"%n \"\""}, "/inc %n", {"%n 1"}},
      {{"%n"}, "/inc %n 4", {"%n 4"}},
      {{"%Foo 1"}, "/inc %foo", {"%foo 2"}},
      {{"%n 9223372036854775807"}, "/inc %n", {"%n -9223372036854775808"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    define(c.before);
    remoteChanged = false;
    EXPECT_EQ(run(c.command, status), 1);
    EXPECT_THAT(stored(), ElementsAreArray(c.after));
    EXPECT_EQ(remoteChanged, c.before != c.after || std::string(c.command) == "/unsetall");
  }
}

TEST_F(VariablesTest, MessagesOnlyWhenAskedAndErrorsAlways) {
  struct Case {
    const char* command;
    int result;
    Lines shown;
  };
  const Case cases[] = {
      {"/set -s %x 5", 1, {"*** Set %x to 5"}},
      {"/set %x 5", 1, {}},
      {"/set -q %x 5", 1, {}},
      {"/.set -s %x 5", 1, {}},
      {"/inc -s %x", 1, {"*** Inc %x to 6"}},
      {"/dec -S %x 2", 1, {"*** Dec %x to 4"}},
      {"/set -s %x", 1, {"*** Unset %x"}},
      {"/unset -s %x", 1, {}},
      {"/unsetall -s", 1, {"* Variables list cleared"}},
      {"/unsetall", 1, {}},
      {"/set", 0, {"* /set: insufficient parameters"}},
      {"/set -s", 0, {"* /set: insufficient parameters"}},
      {"/set x 1", 0, {"* /set: invalid parameters"}},
      {"/inc", 0, {"* /inc: insufficient parameters"}},
      {"/inc x", 0, {"* /inc: invalid parameters"}},
      {"/dec -s", 0, {"* /dec: insufficient parameters"}},
      {"/dec x", 0, {"* /dec: invalid parameters"}},
      // Nothing to unset lets the command list go on.
      {"/unset", 1, {"* /unset: insufficient parameters"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    clearAll();
    EXPECT_EQ(run(c.command, a->handle), c.result);
    EXPECT_THAT(text(a), ElementsAreArray(c.shown));
  }
  // Messages go to the window the command ran in, in the feedback colour.
  clearAll();
  run("/set -s %y 1", bob->handle);
  EXPECT_EQ(shown(bob->handle), (std::vector<Shown>{{"*** Set %y to 1", kFeedback}}));
}

TEST_F(VariablesTest, WildcardUnsetRemovesEveryMatchWithOneMessage) {
  define({"%a1 1", "%b 2", "%AB 3", "%ba 4"});
  run("/unset -s %a* %ba", a->handle);
  EXPECT_THAT(stored(), ElementsAre("%b 2"));
  EXPECT_THAT(text(a), ElementsAre("*** Unset %a*", "*** Unset %ba"));
}

TEST_F(VariablesTest, EvaluatedCommandsSeeTheValues) {
  define({"%x 5", "%name Carol"});
  // Evaluated (a script, a remote definition): %name is its value, except
  // where a command names the variable it changes.
  for (Mode mode : {Mode::Script, Mode::Remote}) {
    SCOPED_TRACE(static_cast<int>(mode));
    define({"%x 5", "%name Carol"});
    EXPECT_EQ(parseinput(status, "set %y %name has %x | inc %x 2", std::nullopt, mode), 1);
    EXPECT_EQ(value("%y"), "Carol has 5");
    EXPECT_EQ(value("%x"), "7");
    EXPECT_EQ(parseinput(status, "%z = %x", std::nullopt, mode), 1);
    EXPECT_EQ(value("%z"), "7");
  }
  // Typed with one "/", nothing is evaluated.
  run("/set %y %x", status);
  EXPECT_EQ(value("%y"), "%x");
}

TEST_F(VariablesTest, VariablesSurviveARestartThroughTheVariablesFile) {
  writeFile("remote.ini", "[Users]\nn0=1:*!*@*\n\n[Variables]\nn0=%old 1\n");
  readremote(RemoteList::All);
  ASSERT_EQ(value("%old"), "1");
  const char* commands[] = {
      "/set %count \"\"", "/set %text a=b [c] ;d", "/inc %old 41",
      "/set %gone 1",     "/unset %gone",          "/set %Mixed Case",
  };
  for (const char* c : commands) run(c, status);
  ASSERT_TRUE(remoteChanged);
  ASSERT_TRUE(saveremote(RemoteList::All));
  EXPECT_FALSE(remoteChanged);

  szvars.freelines();
  readremote(RemoteList::All);
  EXPECT_EQ(value("%count"), "");
  EXPECT_EQ(value("%text"), "a=b [c] ;d");
  EXPECT_EQ(value("%old"), "42");
  EXPECT_EQ(value("%gone"), std::nullopt);
  EXPECT_EQ(value("%mixed"), "Case");
  // The other sections of the file are left as they were.
  EXPECT_THAT(readFile("remote.ini"), ::testing::HasSubstr("[Users]\nn0=1:*!*@*\n"));
  EXPECT_THAT(readFile("remote.ini"),
              ::testing::HasSubstr("[Variables]\nn0=%old 42\nn1=%count \"\"\n"
                                   "n2=%text a=b [c] ;d\nn3=%Mixed Case\n"));
}

}  // namespace
}  // namespace quib::test
