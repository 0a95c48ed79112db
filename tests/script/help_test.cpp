// The manual as the commands reach it: every built-in command has its entry,
// words find their entries, the dialogs' topics land on anchors that exist,
// and a missing manual is said in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/help.h"
#include "script/clientfixture.h"
#include "support/tempdir.h"

namespace quib::test {
namespace {

class HelpTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    manualFolder = QUIB_TEST_MANUAL;
  }
  void TearDown() override {
    manualFolder.clear();
    ClientTest::TearDown();
  }
};

// A new command without an entry in the manual fails here.
TEST_F(HelpTest, EveryCommandOfTheTableHasAnEntry) {
  for (std::string_view name : commandNames()) {
    const HelpPlace place = findHelpKeyword(name);
    EXPECT_EQ(place.page, "commands.html") << name;
    EXPECT_EQ(place.anchor, name) << name;
  }
}

TEST_F(HelpTest, WordsFindTheirEntries) {
  const struct {
    const char* word;
    const char* page;
    const char* anchor;
  } cases[] = {
      {"join", "commands.html", "join"},
      {"/JOIN", "commands.html", "join"},
      // A command comes before an identifier of the same name.
      {"nick", "commands.html", "nick"},
      {"$nick", "identifiers.html", "ident-nick"},
      {"$nick(", "identifiers.html", "ident-nick"},
      {"$parms", "identifiers.html", "ident-parms"},
      {"on text", "events.html", "on-text"},
      {"unotify", "events.html", "on-unotify"},
      // The start of a word finds the first entry that begins with it.
      {"partal", "commands.html", "partall"},
      {"$asct", "identifiers.html", "ident-asctime"},
      {"quib.ini", "files.html", "quib.ini"},
      {"saslfailure", "ircv3.html", "saslfailure"},
      {"no such thing", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const HelpPlace place = findHelpKeyword(c.word);
    EXPECT_EQ(place.page, c.page) << c.word;
    EXPECT_EQ(place.anchor, c.anchor) << c.word;
  }
}

// Each topic a dialog opens is an anchor of its page.
TEST_F(HelpTest, TopicsLandOnAnchorsThatExist) {
  for (int topic : {kSetupTopic, 3, 6, 11, 14, kDccOptionsTopic, 19, 57, 58, 60, 64, 65, 66, 67,
                    70, 75, 76, 83}) {
    win.helpShown.clear();
    ASSERT_TRUE(showHelpTopic(topic)) << topic;
    ASSERT_EQ(win.helpShown.size(), 1u) << topic;
    const std::string shown = win.helpShown.front();
    const std::size_t hash = shown.rfind('#');
    const std::string page = shown.substr(0, hash), anchor = shown.substr(hash + 1);
    EXPECT_TRUE(page.starts_with(manualFolder)) << shown;
    if (anchor.empty()) continue;
    const HelpPlace found = findHelpKeyword(anchor);
    EXPECT_EQ(found.anchor, anchor) << topic;
    EXPECT_TRUE(page.ends_with("/" + found.page)) << topic << " " << shown;
  }
}

TEST_F(HelpTest, HelpOpensTheEntryAndEndsTheCommandList) {
  clearAll();
  EXPECT_EQ(run("//help join | /echo after", a->handle), 0);
  ASSERT_EQ(win.helpShown.size(), 1u);
  EXPECT_EQ(win.helpShown.back(), manualFolder + "/commands.html#join");
  EXPECT_TRUE(printed().empty());
  run("/help", a->handle);
  EXPECT_EQ(win.helpShown.back(), manualFolder + "/commands.html#");
  // A word the manual does not know opens the contents and says so.
  run("/help frobnicate", a->handle);
  EXPECT_EQ(win.helpShown.back(), manualFolder + "/index.html#");
  EXPECT_EQ(last(a->handle), "* Help: the manual has no entry for frobnicate");
  CommandHandler(cmd::HelpContents);
  EXPECT_EQ(win.helpShown.back(), manualFolder + "/index.html#");
}

TEST_F(HelpTest, AMissingManualIsSaidInOneLine) {
  TempDir empty;
  manualFolder = empty.path("manual");
  const std::string said = "* Help: the manual is missing (no index.html in " + manualFolder + ")";
  clearAll();
  EXPECT_EQ(run("/help join", a->handle), 0);
  CommandHandler(cmd::HelpContents);
  showHelpTopic(64);
  EXPECT_TRUE(win.helpShown.empty());
  EXPECT_EQ(printed(), (std::vector<Printed>{{"", said, 3}, {"", said, 3}, {"#a", said, 3}}));
}

}  // namespace
}  // namespace quib::test
