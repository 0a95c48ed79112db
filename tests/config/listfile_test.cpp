// List files: which lines become entries, how old entries are converted, and
// what rewriting a section leaves in the file.

#include "config/listfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/profile.h"
#include "configtest.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ListFile : public ConfigTest {};

struct ReadCase {
  const char* what;
  std::string content;
  const char* header;
  ListType type;
  std::vector<std::string> expected;
};

TEST_F(ListFile, ReadsEntriesOfTheSection) {
  const ReadCase cases[] = {
      {"every key counts, in file order",
       "[Users]\nn5=a\nx=b\nn1=c\n",
       "[Users]",
       ListType::Plain,
       {"a", "b", "c"}},
      {"a header line holding = is no header",
       "[mPopup]=x\nn0=no\n[mPopup]\nn0=yes\n",
       "[mPopup]",
       ListType::Plain,
       {"yes"}},
      {"the header is found inside a longer line",
       "junk\n  [Users] old\nn0=a\n",
       "[Users]",
       ListType::Plain,
       {"a"}},
      {"the header search minds case", "[users]\nn0=a\n", "[Users]", ListType::Plain, {}},
      {"a value holding [ and = does not end the section",
       "[A]\nn0=[x]=y\nn1=z\n[B]\nn0=q\n",
       "[A]",
       ListType::Plain,
       {"[x]=y", "z"}},
      {"the next header ends it", "[A]\nn0=a\n[B]\nn0=b\n", "[A]", ListType::Plain, {"a"}},
      {"blank, comment and empty lines are passed over",
       "[A]\n\n; note\nn0=\nn1=a\n\nn2=b\n",
       "[A]",
       ListType::Plain,
       {"a", "b"}},
      {"CR LF line ends", "[A]\r\nn0=a\r\nn1=b\r\n", "[A]", ListType::Plain, {"a", "b"}},
      {"the value starts after the first =", "[A]\nn0==x=y\n", "[A]", ListType::Plain, {"=x=y"}},
      {"old server entries are converted",
       "[Servers]\nn0=alpha:6667\nn1=alpha:\nn2=alpha\n"
       "n3=dSERVER:h:1\nn4=b:6667,7000\n",
       "[Servers]",
       ListType::Servers,
       {"alphaSERVER:alpha:6667", "dSERVER:h:1", "bSERVER:b:6667,7000"}},
      {"URL lists keep only URL entries",
       "[Urls]\nn0=?URL:http://a DESC:x\nn1=plain\n",
       "[Urls]",
       ListType::Urls,
       {"?URL:http://a DESC:x"}},
      {"missing header", "[A]\nn0=a\n", "[B]", ListType::Plain, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    write("list.ini", c.content);
    EXPECT_EQ(texts(load(c.header, "", "list.ini", c.type)), c.expected);
  }
}

TEST_F(ListFile, EntriesAreCutAt650) {
  write("list.ini", "[A]\nn0=" + std::string(2000, 'x') + "\n");
  const LineList list = load("[A]", "", "list.ini", ListType::Plain);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().text.size(), kListEntryMax);
}

TEST_F(ListFile, GarbageAndHugeLinesAreReadWithoutHarm) {
  std::string garbage(std::string("\0\x01\xff=\x80[", 6));
  for (int i = 0; i < 300; ++i) garbage += static_cast<char>(i % 256);
  const std::string content =
      garbage + "\n[A]\nn0=" + std::string(100 * 1024, 'v') + "\n" + garbage + "\nn1=ok\n";
  write("list.ini", content);
  const LineList list = load("[A]", "", "list.ini", ListType::Plain);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front().text.size(), kListEntryMax);
  EXPECT_TRUE(rewriteSection("B", "n", listOf({"b"}), "list.ini"));
  EXPECT_EQ(read("list.ini").substr(0, garbage.find('\n')), garbage.substr(0, garbage.find('\n')));
}

TEST_F(ListFile, APrefixPicksItsKeys) {
  write("list.ini", "[A]\nN0=a\nx0=b\nn1=c\n");
  EXPECT_THAT(texts(load("[A]", "n", "list.ini", ListType::Plain)), ElementsAre("a", "c"));
}

TEST_F(ListFile, NamesWithoutAFolderComeFromTheProgramFolder) {
  EXPECT_EQ(makeininame("aliases.ini"), szPATH + "aliases.ini");
  EXPECT_EQ(makeininame("Mixed.INI"), szPATH + "Mixed.INI");
  EXPECT_EQ(makeininame("/elsewhere/a.ini"), "/elsewhere/a.ini");
  EXPECT_EQ(makeininame("sub/a.ini"), "sub/a.ini");
  EXPECT_FALSE(openin("[A]", "missing.ini"));
  EXPECT_THAT(texts(load("[A]", "", "missing.ini", ListType::Plain)), IsEmpty());
}

TEST_F(ListFile, ProfileSectionsStopAtTheFirstGap) {
  write("quib.ini",
        "[A]\nn5=a\nx=b\nn1=c\n\n[B]\nn0=a\nn1=b\nn3=d\n\n[C]\nn0=nick : name : u@h\n"
        "n1=no separator\nn2=x : y\n");
  EXPECT_THAT(texts(loadsection("A", "n", ListType::Plain)), IsEmpty());
  EXPECT_THAT(texts(loadsection("B", "n", ListType::Plain)), ElementsAre("a", "b"));
  EXPECT_THAT(texts(loadsection("C", "n", ListType::UserCentral)),
              ElementsAre("nick : name : u@h", "x : y"));
}

TEST_F(ListFile, SavedProfileSectionsAreNumberedAndLimited) {
  write("quib.ini", "[F]\nn0=old\nn1=old\nn2=old\n\n[G]\nk=v\n");
  LineList list;
  for (int i = 0; i < 30; ++i) list.aline(i == 3 ? "" : "e" + std::to_string(i), false, 0);
  EXPECT_TRUE(savesection(list, "F", "n", 20));
  const auto keys = profileKeys("F", szINI);
  ASSERT_EQ(keys.size(), 21u);
  EXPECT_EQ(keys.back(), "n20");
  EXPECT_EQ(getProfile("F", "n3", "", 700, szINI), "e4");  // the empty line is not written
  EXPECT_TRUE(savesection(LineList{}, "F", "n", 0));
  EXPECT_FALSE(hasSection("F", szINI));
  EXPECT_EQ(getProfile("G", "k", "", 700, szINI), "v");
}

struct RewriteCase {
  const char* what;
  std::string before;
  std::string after;
};

TEST_F(ListFile, RewritingASectionMovesItToTheEndAndTidiesBlankLines) {
  const std::string section = "[B]\nn0=x\nn1=y\n";
  const RewriteCase cases[] = {
      {"other sections keep their order, blank runs shrink to one",
       "[A]\nn0=a\n\n[B]\nn0=old\n\n\n\n[C]\nn0=c\n\n\n[D]\nn0=d\n",
       "[A]\nn0=a\n\n[C]\nn0=c\n\n[D]\nn0=d\n\n" + section},
      {"leading and trailing blank lines go", "\n\n[A]\nn0=a\n\n\n", "[A]\nn0=a\n\n" + section},
      {"a file holding only the section", "[B]\nn0=old\n", section},
      {"an empty file", "", section},
      {"headers compare ignoring case", "[b]\nn0=old\n[A]\nn0=a\n", "[A]\nn0=a\n\n" + section},
      {"lines inside the old section go, comments elsewhere stay",
       "; top\n[B]\n; inside\nn0=old\n[A]\n; in a\nn0=a\n",
       "; top\n[A]\n; in a\nn0=a\n\n" + section},
      {"CR LF files", "[A]\r\nn0=a\r\n\r\n[B]\r\nn0=old\r\n", "[A]\nn0=a\n\n" + section},
  };
  const LineList list = listOf({"x", "", "y"});
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    write("list.ini", c.before);
    EXPECT_TRUE(rewriteSection("B", "n", list, "list.ini"));
    EXPECT_EQ(read("list.ini"), c.after);
    // Saving again changes nothing: the result is stable.
    EXPECT_TRUE(rewriteSection("B", "n", list, "list.ini"));
    EXPECT_EQ(read("list.ini"), c.after);
  }
}

TEST_F(ListFile, RemsectionAndSaveGiveTheSameFile) {
  const std::string before = "[A]\nn0=a\n\n[mPopup]\nn0=m\n[qPopup]\nn0=q\n\n[C]\nn0=c\n";
  write("one.ini", before);
  write("two.ini", before);
  const LineList m = listOf({"m2"}), q = listOf({"q2"});
  EXPECT_TRUE(remsection({"[mPopup]", "", "[qPopup]"}, "one.ini"));
  EXPECT_EQ(read("one.ini"), "[A]\nn0=a\n\n[C]\nn0=c\n");
  EXPECT_TRUE(save("mPopup", "n", m, "one.ini"));
  EXPECT_TRUE(save("qPopup", "n", q, "one.ini"));
  EXPECT_TRUE(rewriteSections({{"mPopup", &m}, {"qPopup", &q}}, "n", "two.ini"));
  EXPECT_EQ(read("one.ini"), "[A]\nn0=a\n\n[C]\nn0=c\n\n[mPopup]\nn0=m2\n\n[qPopup]\nn0=q2\n");
  EXPECT_EQ(read("two.ini"), read("one.ini"));
}

TEST_F(ListFile, RemsectionEdges) {
  write("list.ini", "[A]\n\n\nn0=a\n");
  EXPECT_TRUE(remsection({"", ""}, "list.ini"));  // nothing named: untouched
  EXPECT_EQ(read("list.ini"), "[A]\n\n\nn0=a\n");
  EXPECT_FALSE(remsection({"[A]"}, "missing.ini"));
  EXPECT_FALSE(exists("missing.ini"));
}

TEST_F(ListFile, SaveCreatesAMissingFileAndKeepsOneBlankLine) {
  EXPECT_TRUE(save("A", "n", listOf({"a"}), "new.ini"));
  EXPECT_EQ(read("new.ini"), "[A]\nn0=a\n");
  write("old.ini", "[X]\nn0=x\n\n");
  EXPECT_TRUE(save("A", "n", listOf({"a"}), "old.ini"));
  EXPECT_EQ(read("old.ini"), "[X]\nn0=x\n\n[A]\nn0=a\n");
  write("open.ini", "[X]\nn0=x");
  EXPECT_TRUE(save("A", "n", listOf({"a"}), "open.ini"));
  EXPECT_EQ(read("open.ini"), "[X]\nn0=x\n\n[A]\nn0=a\n");
}

TEST_F(ListFile, OddEntriesRoundTrip) {
  const std::vector<std::string> entries = {
      " leading blank", "trailing blank ",   "a=b",      "[looks like a header]", "; semicolon",
      "tab\tinside",    "\xC3\xA9t\xC3\xA9", "n0=nested"};
  EXPECT_TRUE(rewriteSection("Aliases", "n", listOf(entries), "aliases.ini"));
  EXPECT_EQ(texts(load("[Aliases]", "", "aliases.ini", ListType::Plain)), entries);
}

TEST_F(ListFile, AnEntryIsOneLine) {
  EXPECT_TRUE(rewriteSection("A", "n", listOf({"one\n[B]\nn0=evil", "two"}), "list.ini"));
  EXPECT_THAT(texts(load("[A]", "", "list.ini", ListType::Plain)), ElementsAre("one", "two"));
  EXPECT_FALSE(openin("[B]", "list.ini"));
}

TEST_F(ListFile, WritesFailWithoutLosingAnything) {
  std::filesystem::create_directory(path("dir.ini"));
  EXPECT_FALSE(rewriteSection("A", "n", listOf({"a"}), "dir.ini"));
  EXPECT_FALSE(save("A", "n", listOf({"a"}), "dir.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(path("dir.ini")));
  EXPECT_FALSE(rewriteSection("A", "n", listOf({"a"}), path("missing/list.ini")));
  EXPECT_FALSE(exists("missing"));
  write("list.ini", "[A]\nn0=a\n");
  EXPECT_TRUE(rewriteSection("A", "n", listOf({"b"}), "list.ini"));
  EXPECT_THAT(names(), ElementsAre("dir.ini", "list.ini"));  // no temporary file left
}

TEST_F(ListFile, AnUnreadableListFileIsNeverReplaced) {
  if (!permissionsApply()) GTEST_SKIP() << "permissions do not apply to root";
  write("list.ini", "[A]\nn0=precious\n");
  ::chmod(path("list.ini").c_str(), 0200);
  EXPECT_THAT(texts(load("[A]", "", "list.ini", ListType::Plain)), IsEmpty());
  EXPECT_FALSE(rewriteSection("A", "n", LineList{}, "list.ini"));
  ::chmod(path("list.ini").c_str(), 0600);
  EXPECT_EQ(read("list.ini"), "[A]\nn0=precious\n");
}

// Older settings keep lists inside quib.ini, which the profile layer may be
// holding changes for: a list write must neither lose them nor be lost.
TEST_F(ListFile, ListWritesToTheSettingsFileKeepHeldProfileChanges) {
  write("quib.ini", "[Aliases]\nn0=/old\n\n[Text]\nquit=bye\n");
  {
    ProfileBatch batch;
    writeProfile("Text", "quit", "later", szINI);
    EXPECT_THAT(texts(load("[Text]", "", szINI, ListType::Plain)), ElementsAre("later"));
    EXPECT_TRUE(rewriteSection("Aliases", "n", listOf({"/new"}), szINI));
    writeProfile("Text", "aptitle", "t", szINI);
  }
  resetProfiles();
  EXPECT_EQ(getProfile("Text", "quit", "", 700, szINI), "later");
  EXPECT_EQ(getProfile("Text", "aptitle", "", 700, szINI), "t");
  EXPECT_THAT(texts(load("[Aliases]", "", szINI, ListType::Plain)), ElementsAre("/new"));
}

}  // namespace
}  // namespace quib::test
