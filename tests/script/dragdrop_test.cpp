// Drop rules: which rule a file's name picks, and [Dragdrop] read back as
// saved.
#include "script/dragdrop.h"

#include <gtest/gtest.h>

#include "config/listfile.h"
#include "config/profile.h"
#include "config/settings.h"
#include "support/fixture.h"

namespace quib::test {

class DragDropTest : public QuibTest {};

TEST_F(DragDropTest, TheFirstRuleWithACommandWins) {
  loaddragdrop();
  const struct {
    const char* name;
    bool shift;
    const char* command;  // null: no rule applies
  } defaults[] = {
      {"song.wav", false, "/sound $1 $2"},
      {"Song.WAV", false, "/sound $1 $2"},
      {"README", false, "/dcc send $1 $2"},
      {"song.wav", true, "/dcc send $1 $2"},
  };
  for (const auto& c : defaults)
    EXPECT_EQ(findqfmatch(c.name, c.shift).value_or(""), c.command) << c.name;

  szddn.freelines();
  for (const char* rule : {"no colon here", ":/empty pattern", "*.txt:   ", "*.txt:  /play $1 $2",
                           "*.*:/dcc send $1 $2"})
    szddn.aline(rule, false, 0);
  EXPECT_EQ(findqfmatch("notes.txt", false).value_or(""), "/play $1 $2");
  EXPECT_EQ(findqfmatch("notes.gif", false).value_or(""), "/dcc send $1 $2");
  szddn.freelines();
  szddn.aline("*.gif:/dcc send $1 $2", false, 0);
  EXPECT_FALSE(findqfmatch("notes.txt", false));
}

TEST_F(DragDropTest, RulesReadBackAsSavedAndEmptyListsGetTheirDefaults) {
  szddn.freelines();
  szdds.freelines();
  szddn.aline("*.txt:/play $1 $2", false, 0);
  szddn.aline("*.*:/dcc send $1 $2", false, 0);
  szdds.aline("*.gif:/msg $1 look", false, 0);
  ASSERT_TRUE(savedragdrop());
  resetProfiles();
  szddn = loadsection("Dragdrop", "n", ListType::Plain);
  szdds = loadsection("Dragdrop", "s", ListType::Plain);
  ASSERT_EQ(szddn.size(), 2u);
  EXPECT_EQ(szddn.back().text, "*.*:/dcc send $1 $2");
  ASSERT_EQ(szdds.size(), 1u);
  EXPECT_EQ(szdds.front().text, "*.gif:/msg $1 look");
  EXPECT_EQ(getProfile("Dragdrop", "s0", "", 700, szINI), "*.gif:/msg $1 look");

  szdds.freelines();
  loaddragdrop();
  ASSERT_EQ(szdds.size(), 1u);
  EXPECT_EQ(szdds.front().text, "*.*:/dcc send $1 $2");
  EXPECT_EQ(szddn.size(), 2u);
}

}  // namespace quib::test
