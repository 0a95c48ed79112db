// The alias list: which line a name finds, what a multi-line alias runs,
// the alias command, the editor's view and the saved file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/listfile.h"
#include "config/lists.h"
#include "config/profile.h"
#include "config/settings.h"
#include "irc/linefixture.h"
#include "script/aliases.h"
#include "script/evaluate.h"

namespace quib::test {

namespace {

void setAliases(const Lines& lines) {
  szals.freelines();
  for (const std::string& l : lines) szals.aline(l, false, 0);
}

Lines aliasList() {
  Lines out;
  for (const LineNode& n : szals) out.push_back(n.text);
  return out;
}

Lines texts(const LineList& list) {
  Lines out;
  for (const LineNode& n : list) out.push_back(n.text);
  return out;
}

class AliasTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    Connected = true;
    afile = path("aliases.ini");
  }
  void TearDown() override {
    setAliasEditorDialog(nullptr);
    LineTest::TearDown();
  }

  // Runs the alias command as the evaluator hands it over.
  int alias(const Lines& words, bool typed, bool show = true) {
    CommandCall call;
    call.window = status;
    call.words = words;
    call.show = show;
    return aliascommand(call, typed);
  }
};

struct Lookup {
  const char* what;
  Lines list;
  std::string command;
  std::optional<std::string> body;  // of the line found; none: no alias
};

TEST_F(AliasTest, FindsTheFirstDefiningLineOutsideBodiesAndComments) {
  const std::vector<Lookup> cases = {
      {"the first of two wins", {"j join #$1", "/j part #$1"}, "j x", "join #$1"},
      {"a leading slash is not part of the name", {"/j part #$1"}, "J x y", "part #$1"},
      {"leading and repeated blanks", {"   op    mode # +o $1"}, "OP bob", "mode # +o $1"},
      {"a body line is not an alias",
       {"w {", "whois $1", "}", "whois echo found"},
       "whois",
       "echo found"},
      {"a body ending in a brace", {"w { echo a", "  whois x }", "whois found"}, "whois", "found"},
      {"nested braces", {"w {", "if (a) {", "x y", "}", "x z", "}", "x found"}, "x", "found"},
      {"a one-line group hides nothing", {"w { echo a }", "echo b"}, "echo", "b"},
      {"a name without a body", {"greet"}, "greet", std::nullopt},
      {"a semicolon comment", {";j join #a"}, "j", std::nullopt},
      {"a rem comment", {"rem j join #a", "REM"}, "rem", std::nullopt},
      {"a lone slash and empty lines", {"/", "", "  ", "k kick # $1"}, "k", "kick # $1"},
      {"the whole first word", {"jo join"}, "j", std::nullopt},
      {"comments inside a body count no braces", {"w {", "; }", "x y", "}", "x z"}, "x", "z"},
      // An extra closing brace must not turn the following bodies into aliases.
      {"a stray closing brace",
       {"a {", "x", "} }", "b {", "c inside", "}", "c found"},
       "c",
       "found"},
  };
  for (const Lookup& c : cases) {
    setAliases(c.list);
    const std::optional<AliasLine> found = findalias(c.command);
    if (!c.body) {
      EXPECT_FALSE(found) << c.what;
      continue;
    }
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(found->body, *c.body) << c.what;
  }
}

TEST_F(AliasTest, FunctionKeysAreFoundByTheirWholeName) {
  setAliases({"F10 /echo ten", "w {", "F1 echo inside", "}", "/sF1 say shifted", "f1 echo one"});
  ASSERT_TRUE(findfunkyalias("F1 "));
  EXPECT_EQ(findfunkyalias("F1 ")->body, "echo one");
  EXPECT_EQ(findfunkyalias("F10 ")->body, "/echo ten");
  EXPECT_EQ(findfunkyalias("sF1 ")->body, "say shifted");
  EXPECT_FALSE(findfunkyalias("cF1 "));
  setAliases({"F10 /echo ten"});
  EXPECT_FALSE(findfunkyalias("F1 "));
}

TEST_F(AliasTest, AMultiLineAliasRunsItsGroupUpToTheClosingBrace) {
  setAliases({"j { echo a", "  echo b", "}", "k echo k"});
  std::optional<AliasLine> j = findalias("j");
  ASSERT_TRUE(j);
  EXPECT_TRUE(j->group());
  EXPECT_EQ(texts(j->lines()), (Lines{"echo a", "  echo b", "}"}));

  setAliases({"j {", "if ($1 == x) { echo x }", "echo y", "}", "k echo k"});
  j = findalias("j");
  ASSERT_TRUE(j);
  EXPECT_EQ(texts(j->lines()), (Lines{"if ($1 == x) { echo x }", "echo y", "}"}));

  setAliases({"j { echo a }", "k echo k"});
  EXPECT_EQ(texts(findalias("j")->lines()), Lines{"echo a }"});

  setAliases({"j {"});
  EXPECT_TRUE(findalias("j")->lines().empty());

  setAliases({"j join #$1 {x"});
  EXPECT_FALSE(findalias("j")->group());
  EXPECT_EQ(texts(findalias("j")->lines()), Lines{"join #$1 {x"});
}

TEST_F(AliasTest, AnAliasIsItselfByNameWhateverTheCase) {
  setAliases({"join join #$1"});
  const std::optional<AliasLine> a = findalias("join x");
  const std::optional<AliasLine> b = findalias("JOIN y");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->sameAs(&*b));
  EXPECT_FALSE(a->sameAs(nullptr));
}

struct AliasCase {
  const char* what;
  Lines before;
  Lines words;
  Lines after;
  std::string message;
  int result;
};

TEST_F(AliasTest, TheAliasCommandAddsReplacesAndRemoves) {
  const std::vector<AliasCase> cases = {
      {"adds at the front",
       {"k kick # $1"},
       {"alias", "j", "join", "#$1"},
       {"j join #$1", "k kick # $1"},
       "* /alias: added alias to list",
       1},
      {"replaces a single-line alias",
       {"k kick # $1", "/J part #$1"},
       {"alias", "j", "join", "#$1"},
       {"j join #$1", "k kick # $1"},
       "* /alias: replaced existing alias",
       1},
      {"keeps a multi-line alias behind the new line",
       {"j {", "join #a", "}"},
       {"alias", "j", "part", "#a"},
       {"j part #a", "j {", "join #a", "}"},
       "* /alias: added alias to list",
       1},
      {"removes a single-line alias",
       {"k kick # $1", "j join #$1"},
       {"alias", "J"},
       {"k kick # $1"},
       "* /alias: removed alias from list",
       1},
      {"a slash before the name",
       {"j join #$1"},
       {"alias", "/j"},
       {},
       "* /alias: removed alias from list",
       1},
      {"does not remove a multi-line alias",
       {"j {", "join #a", "}"},
       {"alias", "j"},
       {"j {", "join #a", "}"},
       "* /alias: unable to remove alias",
       1},
      {"a name not in the list",
       {"w {", "j x", "}"},
       {"alias", "j"},
       {"w {", "j x", "}"},
       "* /alias: no such alias in list",
       1},
      {"no name", {"j x"}, {"alias"}, {"j x"}, "* /alias: insufficient parameters", 0},
  };
  for (const AliasCase& c : cases) {
    setAliases(c.before);
    aliasesChanged = false;
    clearStatus();
    EXPECT_EQ(alias(c.words, true), c.result) << c.what;
    EXPECT_EQ(aliasList(), c.after) << c.what;
    EXPECT_EQ(aliasesChanged, c.after != c.before) << c.what;
    EXPECT_EQ(text(status), Lines{c.message}) << c.what;
  }
}

TEST_F(AliasTest, OnlyATypedCommandThatIsNotQuietTalks) {
  setAliases({});
  alias({"alias", "j", "join", "#$1"}, false);
  alias({"alias", "k", "kick"}, true, false);
  alias({"alias"}, false);
  EXPECT_EQ(aliasList(), (Lines{"k kick", "j join #$1"}));
  EXPECT_EQ(text(status), Lines{});
}

TEST_F(AliasTest, TheEditorIndentsBodiesAndCountsWhatItShows) {
  setAliases({"  j {", "   if (a) {", "echo a", " }", "}", ";note {", "k kick"});
  const std::string shown = aliaseditortext();
  EXPECT_EQ(shown, "j {\n  if (a) {\n    echo a\n  }\n}\n;note {\nk kick");
  EXPECT_EQ(aliaseditorcaption(shown), "Quib Aliases: 7 lines (46 bytes)");
  EXPECT_EQ(aliaseditorcaption("x"), "Quib Aliases: 1 line (1 byte)");
}

TEST_F(AliasTest, TheEditorsTextIsSavedAndReadBackLineForLine) {
  const std::string long_line = "long " + std::string(700, 'x');
  aliasesChanged = false;
  EXPECT_TRUE(aliaseditorapply("j {\r\n  join #$1\n\n   \n}\n" + long_line + "\nop mode # +o $1"));
  const Lines expected = {"j {", "  join #$1", "}", long_line.substr(0, kAliasLineMax),
                          "op mode # +o $1"};
  EXPECT_EQ(aliasList(), expected);
  EXPECT_FALSE(aliasesChanged);  // saved at once
  EXPECT_EQ(readFile("aliases.ini").substr(0, 23), "[Aliases]\nn0=j {\nn1=  j");
  EXPECT_EQ(texts(load("[Aliases]", "", afile, ListType::Plain)), expected);

  // What /alias changed goes out with the same writer.
  alias({"alias", "w", "whois", "$1"}, true);
  EXPECT_TRUE(savealiases());
  EXPECT_EQ(texts(load("[Aliases]", "", afile, ListType::Plain))[0], "w whois $1");
}

TEST_F(AliasTest, TheEditorLoadsAndSavesOtherFiles) {
  writeFile("other.ini", "[Aliases]\nn0=x echo other\nn1=y echo why\n");
  setAliases({"j join #$1"});
  EXPECT_FALSE(loadaliasfile(path("missing.ini")));
  EXPECT_EQ(afile, path("aliases.ini"));
  EXPECT_EQ(aliasList(), Lines{"j join #$1"});

  EXPECT_TRUE(loadaliasfile(path("other.ini")));
  EXPECT_EQ(afile, path("other.ini"));
  EXPECT_EQ(aliasList(), (Lines{"x echo other", "y echo why"}));

  EXPECT_TRUE(savealiasfile(path("Copy.ini")));
  EXPECT_EQ(afile, path("Copy.ini"));
  EXPECT_EQ(texts(load("[Aliases]", "", path("Copy.ini"), ListType::Plain)),
            (Lines{"x echo other", "y echo why"}));
  // The file names are stored, so the next start reads the same file.
  EXPECT_NE(readFile("quib.ini").find("Copy.ini"), std::string::npos);
}

TEST_F(AliasTest, TheEditorsFontComesFromItsOwnKey) {
  EXPECT_EQ(aliaseditorfont().face, "MS Sans Serif");
  EXPECT_EQ(aliaseditorfont().size, 8);
  writeFile("quib.ini", "[Fonts]\nfaliases=Courier,712\n");
  resetProfiles();
  const EditorFont heavy = aliaseditorfont();
  EXPECT_EQ(heavy.face, "Courier");
  EXPECT_EQ(heavy.size, 12);
  EXPECT_EQ(heavy.weight, 700);
  writeFile("quib.ini", "[Fonts]\nfaliases=Courier,-3\n");
  resetProfiles();
  EXPECT_EQ(aliaseditorfont().size, 8);
}

TEST_F(AliasTest, WithoutADialogTheEditorBeeps) {
  showAliasEditor();
  EXPECT_EQ(win.beeps, 1);
  static int opened = 0;
  setAliasEditorDialog([] { ++opened; });
  showAliasEditor();
  EXPECT_EQ(opened, 1);
}

// Through the evaluator: typed lines reach the aliases first.

TEST_F(AliasTest, TypedAliasesRunTheirBodies) {
  setAliases({"j join #$1", "/j part #$1", "join join #$1", "greet"});
  parseinput(status, "/j x", std::nullopt, Mode::Typed);
  EXPECT_EQ(sent(), Lines{"JOIN #x"});
  // A line without a body is no alias: the name goes to the server.
  parseinput(status, "/greet", std::nullopt, Mode::Typed);
  EXPECT_EQ(sent(), Lines{"GREET "});
}

TEST_F(AliasTest, AMultiLineAliasRunsEveryLineOfItsBody) {
  setAliases({"w {", "raw ONE $1", "  raw TWO $1", "}", "other raw THREE"});
  parseinput(status, "/w x", std::nullopt, Mode::Typed);
  EXPECT_EQ(sent(), (Lines{"ONE x", "TWO x"}));
}

TEST_F(AliasTest, TheAliasCommandKnowsWhetherItWasTyped) {
  setAliases({});
  parseinput(status, "/alias j join #$1", std::nullopt, Mode::Typed);
  EXPECT_EQ(last(status), "* /alias: added alias to list");
  clearStatus();
  parseinput(status, "alias k whois x", std::nullopt, Mode::Script);
  parseinput(status, "/.alias m mode", std::nullopt, Mode::Typed);
  EXPECT_EQ(text(status), Lines{});
  EXPECT_EQ(aliasList(), (Lines{"m mode", "k whois x", "j join #$1"}));
  EXPECT_TRUE(aliasesChanged);
}

}  // namespace

}  // namespace quib::test
