// The channels folder: entries added from a typed name or the list window,
// the JOIN and NAMES lines made from a selection, and the folder stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "irc/linefixture.h"
#include "lists/channelsfolder.h"

namespace quib::test {
namespace {

class ChannelsFolderTest : public LineTest {};

TEST_F(ChannelsFolderTest, TypedNamesBecomeChannelsOnce) {
  const Lines entries = {"#chat", "&local"};
  struct Case {
    const char* typed;
    const char* entry;  // "" when refused
  };
  const Case cases[] = {{"linux", "#linux"}, {"#Chat", ""}, {"chat", ""},
                        {"+modeless", "+modeless"}, {"&LOCAL", ""}, {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(folderentry(c.typed, entries).value_or(""), c.entry) << c.typed;
  EXPECT_TRUE(AddChanItem("#Chat"));
  EXPECT_FALSE(AddChanItem("#chat"));
  EXPECT_TRUE(FindItem("#CHAT"));
}

TEST_F(ChannelsFolderTest, LinesTakeTheTypedNameThenTheSelectionBackwards) {
  EXPECT_EQ(folderlines("JOIN", "typed", {"#a", "#b", "#c"}), (Lines{"JOIN #typed,#c,#b,#a"}));
  EXPECT_EQ(folderlines("NAMES", "", {"#a", "#b"}), (Lines{"NAMES #b,#a"}));
  EXPECT_TRUE(folderlines("JOIN", "", {}).empty());
  // Eighty channels go in several lines, none past 651 characters.
  std::vector<std::string> many;
  for (int i = 0; i < 80; ++i) many.push_back("#channel-number-" + std::to_string(100 + i));
  const Lines lines = folderlines("JOIN", "", many);
  ASSERT_GT(lines.size(), 1u);
  std::string all;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 651u);
    EXPECT_TRUE(l.starts_with("JOIN #")) << l;
    all += (all.empty() ? "" : ",") + l.substr(5);
  }
  EXPECT_EQ(all.find("#channel-number-179,#channel-number-178"), 0u);
  EXPECT_EQ(std::count(all.begin(), all.end(), ','), 79);
}

TEST_F(ChannelsFolderTest, JoinSendsOnlyWhileConnected) {
  Connected = false;
  const int beeps = win.beeps;
  EXPECT_FALSE(DoAll("JOIN", "x", {"#a"}));
  EXPECT_EQ(win.beeps, beeps + 1);
  EXPECT_EQ(sent(), Lines{});
  Connected = true;
  EXPECT_TRUE(DoAll("JOIN", "x", {"#a"}));
  EXPECT_EQ(sent(), Lines{"JOIN #x,#a"});
  EXPECT_FALSE(DoAll("NAMES", "", {}));
}

TEST_F(ChannelsFolderTest, StoringKeepsTheOrderAndThePopUpSwitch) {
  ASSERT_TRUE(storefolder({"#z", "#a", ""}, false));
  EXPECT_EQ(opt.pfoc, 0);
  const std::string ini = readFile("quib.ini");
  EXPECT_NE(ini.find("[Channels]\nn0=#z\nn1=#a\n"), std::string::npos) << ini;
}

}  // namespace
}  // namespace quib::test
