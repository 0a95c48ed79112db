// Old remote definitions: which lines count as the old form, how each is
// rewritten, and the start-up flow with its backup, its checks of the
// backup's name and a backup that cannot be written.
#include "remote/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/lists.h"
#include "config/profile.h"
#include "config/settings.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

struct ConvertCase {
  int which;  // 0 [Commands], 1 [Events]
  const char* before;
  const char* after;  // the same as before: not the old form
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
  *os << c.before;
}

class ConvertTable : public QuibTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertTable, RewritesOldLines) {
  const ConvertCase& c = GetParam();
  LineList& list = c.which == 0 ? szcoms : szevs;
  list.freelines();
  list.aline("1:KEEP:/echo current", false, 0);
  list.aline(c.before, false, 0);
  const bool old = std::string(c.before) != c.after;
  EXPECT_EQ(convert(c.which, true), old);
  EXPECT_EQ(std::next(list.begin())->text, c.before);
  EXPECT_EQ(convert(c.which, false), old);
  EXPECT_EQ(list.begin()->text, "1:KEEP:/echo current");
  EXPECT_EQ(std::next(list.begin())->text, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConvertTable,
    ::testing::Values(
        ConvertCase{0, "1:PING:/notice $1 PONG *2:$nick hello there",
                    "1:PING:/notice $nick PONG hello there"},
        ConvertCase{0, "1:X:/say *1:a b", "1:X:/say a b"},
        ConvertCase{1, "1:ON TEXT:hi:#:/msg $1 welcome:$nick", "1:ON TEXT:hi:#:/msg $nick welcome"},
        ConvertCase{1, "5:on join:#chan:/msg $1 hi:$nick", "5:on join:#chan:/msg $nick hi"},
        ConvertCase{1, "1:ON NICK:/echo $1 is $2:$nick $newnick", "1:ON NICK:/echo $nick is $newnick"},
        ConvertCase{1, "1:CUSTOM:/echo $1:x", "1:CUSTOM:/echo x"},
        // A placeholder that does not qualify stays; "*" past the last word
        // leaves nothing between its blanks.
        ConvertCase{0, "1:X:/say *0 $9:a b", "1:X:/say *0 $9"},
        ConvertCase{0, "1:X:/say *9 end:a b", "1:X:/say  end"},
        ConvertCase{0, "1:X:/say $1x *1x $1:a b", "1:X:/say $1x *1x a"},
        // Ranges: "*N-" and "*N-0" to the last word, "*N-M" the words N to M.
        ConvertCase{0, "1:X:/say *2-:a b c d", "1:X:/say b c d"},
        ConvertCase{0, "1:X:/say *2-0:a b c d", "1:X:/say b c d"},
        ConvertCase{0, "1:X:/say *2-3:a b c d", "1:X:/say b c"},
        ConvertCase{0, "1:X:/say *3-1 *3-9:a b c d", "1:X:/say c c d"},
        // The parameter field may hold ":" itself.
        ConvertCase{0, "1:X:/say *1:a:b c", "1:X:/say a:b c"},
        // A current line with "*1" and a later ":" reads as the old form.
        ConvertCase{1, "1:ON TEXT:hi:#:/say *1 at 10:30", "1:ON TEXT:hi:#:/say 30 at 10"},
        // Not the old form: no placeholder, no parameter field, too few fields.
        ConvertCase{0, "1:PING:/notice $nick pong:extra", "1:PING:/notice $nick pong:extra"},
        ConvertCase{0, "1:PING:/notice $1:", "1:PING:/notice $1:"},
        ConvertCase{1, "1:ON TEXT:hi:/msg $1", "1:ON TEXT:hi:/msg $1"},
        ConvertCase{0, "no fields", "no fields"}));

class CheckFormatTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    szINI = path("quib.ini");
  }
  // Settings of an earlier release, read as start-up reads them.
  void start(const std::string& ini) {
    writeFile("quib.ini", ini);
    resetProfiles();
    cfile = efile = szINI;
    readremote(RemoteList::All);
  }
  static constexpr const char* kOld =
      "[Quib]\nnick=me\n\n[Commands]\ncm0=1:PING:/notice $1 PONG *2:$nick hello there\n\n"
      "[Events]\nev0=1:ON TEXT:hi:#:/msg $1 welcome:$nick\nev1=1:ON JOIN:#a:/echo joined\n";
};

TEST_F(CheckFormatTest, ConvertsKeepsABackupAndAsksOnlyOnce) {
  start(kOld);
  checkformat();
  ASSERT_EQ(win.backupShown, std::vector<std::string>{path("quib.old")});
  EXPECT_EQ(readFile("quib.old"), kOld);
  EXPECT_EQ(win.messageBoxes, std::vector<std::string>{"Quib32: Conversion successful!"});
  resetProfiles();
  EXPECT_EQ(getProfile("Commands", "cm0", "", 700, szINI), "");
  EXPECT_EQ(getProfile("Commands", "n0", "", 700, szINI), "1:PING:/notice $nick PONG hello there");
  EXPECT_EQ(getProfile("Events", "n0", "", 700, szINI), "1:ON TEXT:hi:#:/msg $nick welcome");
  EXPECT_EQ(getProfile("Events", "n1", "", 700, szINI), "1:ON JOIN:#a:/echo joined");
  EXPECT_EQ(getProfile("Quib", "nick", "", 700, szINI), "me");

  // The next start finds no old keys.
  start(readFile("quib.ini"));
  checkformat();
  EXPECT_EQ(win.backupShown.size(), 1u);
}

TEST_F(CheckFormatTest, ListsUnderNewKeysAreNeverChecked) {
  start("[Commands]\nn0=1:PING:/notice $1 PONG *2:$nick hello\n");
  checkformat();
  EXPECT_TRUE(win.backupShown.empty());
  EXPECT_EQ(szcoms.begin()->text, "1:PING:/notice $1 PONG *2:$nick hello");
}

// An existing backup is replaced only when the user agrees, and a backup in
// a missing folder is refused; the dialog asks again each time.
TEST_F(CheckFormatTest, TheBackupNameIsAskedAgainUntilItCanBeUsed) {
  start(kOld);
  writeFile("taken.old", "mine");
  win.backupAnswers = {path("taken.old"), path("no/such/folder/x.old"), path("taken.old")};
  win.answers = {Answer::No, Answer::Yes};
  checkformat();
  EXPECT_EQ(win.backupShown, (std::vector<std::string>{path("quib.old"), path("taken.old"),
                                                      path("no/such/folder/x.old")}));
  ASSERT_EQ(win.messageBoxes.size(), 2u);
  EXPECT_NE(win.messageBoxes[0].find("doesn't exist"), std::string::npos);
  EXPECT_EQ(readFile("taken.old"), kOld);
}

TEST_F(CheckFormatTest, ABackupThatCannotBeWrittenStopsTheConversion) {
  start(kOld);
  std::filesystem::create_directory(path("folder.old"));
  win.backupAnswers = {path("folder.old")};
  win.answers = {Answer::Yes};
  checkformat();
  EXPECT_EQ(readFile("quib.ini"), kOld);
  EXPECT_EQ(szcoms.begin()->text, "1:PING:/notice $1 PONG *2:$nick hello there");
  ASSERT_EQ(win.messageBoxes.size(), 1u);
  EXPECT_EQ(win.messageBoxes[0].find("Quib32: Conversion failed: unable to copy"), 0u);
}

}  // namespace
}  // namespace quib::test
