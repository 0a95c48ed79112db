// The tool bar's buttons through a connection's course, the commands they
// send, the remote picture and the hints.
#include "app/toolbar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "config/options.h"
#include "config/settings.h"
#include "support/fixture.h"

namespace quib::test {

class ToolbarTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    DoButtonBar();
  }
  std::set<int> enabled() const {
    std::set<int> out;
    for (int i = 0; i < kToolbarSlots; ++i)
      if (tbButton[i].command && tbButton[i].enabled && !tbButton[i].hidden) out.insert(i);
    return out;
  }
};

TEST_F(ToolbarTest, ButtonsFollowTheConnection) {
  const std::set<int> offline = {0, 3, 4, 9, 10, 11, 16, 18, 22, 26, 29, 30, 31, 33, 34};
  EXPECT_EQ(enabled(), offline);
  // Connecting: disconnect instead of connect; the server's buttons wait
  // for its first data.
  SetConnect(true);
  SetOnline(false);
  std::set<int> connecting = offline;
  connecting.erase(0);
  connecting.insert(1);
  EXPECT_EQ(enabled(), connecting);
  SetOnline(true);
  std::set<int> online = connecting;
  online.insert({6, 7, 20, 21, 24});
  EXPECT_EQ(enabled(), online);
  // A listing holds the list button alone.
  SetList(false);
  online.erase(7);
  EXPECT_EQ(enabled(), online);
  SetList(true);
  SetConnect(false);
  SetOnline(false);
  EXPECT_EQ(enabled(), offline);
  EXPECT_EQ(win.toolbarShown, true);
}

TEST_F(ToolbarTest, AButtonSendsItsMenuCommandAndPlacesItsDialog) {
  const struct {
    int slot;
    int command;  // 0: nothing sent
    int placement;
  } cases[] = {
      {4, cmd::Options, 0},   {18, cmd::Timer, 1},    {16, cmd::Finger, 2},
      {22, cmd::DccOptions, 0}, {33, cmd::HelpContents, 0}, {1, 0, 0},  // disabled
      {2, 0, 0},                                                         // a separator
  };
  for (const auto& c : cases) {
    win.commands.clear();
    fpopped = 0;
    CommandHandler(kToolbarBase + c.slot);
    EXPECT_EQ(win.commands, c.command ? std::vector<int>{c.command} : std::vector<int>{})
        << c.slot;
    EXPECT_EQ(fpopped, c.placement) << c.slot;
  }
  SetOnline(true);
  SetList(false);
  win.commands.clear();
  CommandHandler(kToolbarBase + 7);
  EXPECT_TRUE(win.commands.empty());
}

TEST_F(ToolbarTest, PicturesShowTheStates) {
  const struct {
    int lfe, lfc, picture;
  } remote[] = {{1, 1, 12}, {1, 0, 13}, {0, 1, 14}, {0, 0, 11}};
  for (const auto& r : remote) {
    opt.lfe = r.lfe;
    opt.lfc = r.lfc;
    SetRemote(true);
    EXPECT_EQ(tbButton[11].image, r.picture);
    EXPECT_EQ(win.toolbarImages[11], r.picture);
  }
  SetFinger(true);
  EXPECT_EQ(tbButton[16].image, 17);
  EXPECT_EQ(toolbarhint(16, false), "Cancel Finger");
  SetFinger(false);
  EXPECT_EQ(toolbarhint(16, false), "Finger an address");
  SetURL(true);
  EXPECT_EQ(tbButton[26].image, 27);
  SetNotify(true);
  EXPECT_EQ(tbButton[24].image, 25);
}

TEST_F(ToolbarTest, HintsAndTheJokes) {
  EXPECT_EQ(toolbarhint(0, false), "Connect to IRC server");
  EXPECT_EQ(toolbarhint(34, false), "About Quib");
  EXPECT_EQ(toolbarhint(2, false), "Where am I?");
  EXPECT_EQ(toolbarhint(40, false), "Where am I?");
  szNickName[0] = "bob";
  std::vector<std::string> said;
  for (int i = 0; i < 35; ++i) said.push_back(toolbarhint(kJokeSlot, true));
  EXPECT_EQ(said[0], "ouch!");
  EXPECT_EQ(said[27], "Greetings bob!");
  EXPECT_EQ(said[33], "woowoo!");
  EXPECT_EQ(said[34], "ouch!");
  szNickName[0].clear();
  for (int i = 0; i < 26; ++i) toolbarhint(kJokeSlot, true);
  EXPECT_EQ(toolbarhint(kJokeSlot, true), "Greetings User!");
}

}  // namespace quib::test
