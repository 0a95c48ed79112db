// The channels list, links and the channel dialog against a real ngircd: the
// program logs on as alice, the test's own users make the channels, and the
// other side checks what the dialog's lines changed on the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/window.h"
#include "config/options.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "lists/channeldialog.h"
#include "lists/channellist.h"
#include "script/evaluate.h"
#include "support/serverfixture.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

ChannelFields dialogShown;
int dialogs = 0;

class ListsOnNgircdTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (!startNgircd()) GTEST_SKIP() << ircd.error();
    opt.listmin = 0;
    opt.pfoc = 0;
    dialogs = 0;
  }
  void TearDown() override {
    setChannelDialog(nullptr);
    ServerTest::TearDown();
  }
  int typed(const std::string& line, Hwnd window) {
    return parseinput(window, line, std::nullopt, Mode::Typed);
  }
  // A reply line of the test's own user to a question it sent.
  std::string ask(IrcClient& client, const std::string& question, const std::string& numeric) {
    client.send(question);
    return client.waitFor([&](const std::string& l) { return l.find(" " + numeric + " ") != std::string::npos; });
  }
};

TEST_F(ListsOnNgircdTest, ListFillsTheWindowAndTheFile) {
  IrcClient bob, carol;
  ASSERT_TRUE(bob.connect(ircd.port()) && bob.logon("bob"));
  ASSERT_TRUE(carol.connect(ircd.port()) && carol.logon("carol"));
  for (const char* line : {"JOIN #linux", "TOPIC #linux :kernel and more", "JOIN #help",
                           "JOIN #_odd", "JOIN #quiet", "MODE #quiet +s"})
    bob.send(line);
  carol.send("JOIN #linux");
  ASSERT_TRUE(logOn());
  typed("/list", status);
  ASSERT_TRUE(runUntil([&] { return InListing == 0 && listwin != 0; }));
  const Lines rows = win.window(listwin).list;
  // The secret channel is not listed to others; the one without a letter
  // after the prefix is hidden.
  EXPECT_EQ(rows, (Lines{" #chan\t1", " #help\t1", " #linux\t2\tkernel and more",
                         " &SERVER\t0\tServer Messages"}));
  EXPECT_TRUE(win.window(listwin).caption.starts_with("4/5 Channels on irc.test.local "))
      << win.window(listwin).caption;
  const std::string file = readFile("channels.txt");
  EXPECT_NE(file.find("\n#linux 2 kernel and more\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("#_odd"), std::string::npos) << file;
  // A double click joins.
  ListDoubleClick(listwin, rows[1]);
  ASSERT_TRUE(runUntil([&] { return channelWindow("#help") != nullptr; }));
}

TEST_F(ListsOnNgircdTest, LinksShowTheServer) {
  ASSERT_TRUE(logOn());
  typed("/links", status);
  ASSERT_TRUE(runUntil([&] { return linkswin != 0 && !win.window(linkswin).list.empty(); }));
  EXPECT_EQ(win.window(linkswin).list, Lines{"irc.test.local (0) ngircd test server"});
  EXPECT_FALSE(Linking);
}

TEST_F(ListsOnNgircdTest, ChannelDialogChangesTopicModesAndBans) {
  ASSERT_TRUE(logOn());  // alice is first on #chan: its operator
  IrcClient bob;
  ASSERT_TRUE(onChannel(bob, "bob"));
  WindowRecord* chan = channelWindow("#chan");
  for (const char* mask : {"*!*@a.example", "*!*@b.example", "*!*@c.example", "*!*@d.example"})
    typed(std::string("/mode #chan +b ") + mask, chan->handle);
  typed("/topic #chan first topic", chan->handle);
  ASSERT_TRUE(runUntil([&] { return chan->topic == "first topic"; }));
  ASSERT_TRUE(syncWithServer());

  setChannelDialog([](const ChannelFields& shown) {
    dialogShown = shown;
    ++dialogs;
    ChannelAnswer a;
    a.action = ChannelAction::Unban;
    a.fields = shown;
    a.fields.topic = "second topic";
    a.topicEdited = true;
    a.fields.i = true;
    a.fields.limited = true;
    a.fields.limit = "12";
    a.unban = {"*!*@a.example", "*!*@c.example"};
    return a;
  });
  typed("/channel", chan->handle);
  ASSERT_TRUE(runUntil([&] { return dialogs == 1 && !InChanDialog(); }));
  EXPECT_TRUE(dialogShown.op);
  EXPECT_EQ(dialogShown.topic, "first topic");
  EXPECT_EQ(dialogShown.bans.size(), 4u);
  EXPECT_FALSE(dialogShown.n || dialogShown.t);

  EXPECT_NE(bob.waitForText("TOPIC #chan :second topic"), "");
  // The modes go out after the topic: asking before the server took them in
  // would see none.
  EXPECT_NE(bob.waitForText("MODE #chan +il 12"), "");
  // The test server's channels start without modes: the boxes stay unticked.
  EXPECT_NE(ask(bob, "MODE #chan", "324").find("#chan +il 12"), std::string::npos);
  bob.send("MODE #chan +b");
  bob.waitForText("368");
  Lines bans;
  for (const std::string& l : bob.received())
    if (l.find(" 367 ") != std::string::npos) bans.push_back(l.substr(l.find("#chan ") + 6, 13));
  std::sort(bans.begin(), bans.end());
  EXPECT_EQ(bans, (Lines{"*!*@b.example", "*!*@d.example"}));
}

TEST_F(ListsOnNgircdTest, ChannelDialogOfANonOperator) {
  IrcClient bob;
  ASSERT_TRUE(bob.connect(ircd.port()) && bob.logon("bob"));
  bob.send("JOIN #chan");
  bob.send("MODE #chan +t");
  bob.send("MODE #chan +b *!*@x.example");
  ASSERT_TRUE(bob.waitForText("+b").size());
  ASSERT_TRUE(logOn());
  setChannelDialog([](const ChannelFields& shown) {
    dialogShown = shown;
    ++dialogs;
    ChannelAnswer a;
    a.action = ChannelAction::Apply;
    a.fields = shown;
    a.fields.topic = "not allowed";
    a.topicEdited = true;
    return a;
  });
  typed("/channel", channelWindow("#chan")->handle);
  ASSERT_TRUE(runUntil([&] { return dialogs == 1; }));
  EXPECT_FALSE(dialogShown.op);
  EXPECT_FALSE(dialogShown.canApply);
  EXPECT_EQ(dialogShown.bans, Lines{"*!*@x.example"});
  EXPECT_EQ(dialogShown.status, "You are not a Channel Operator and cannot change these settings");
}

}  // namespace
}  // namespace quib::test
