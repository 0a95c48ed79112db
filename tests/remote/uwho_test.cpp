// User information: /uwho collects a WHOIS instead of printing it, the
// dialog shows it, notes people in the user-central list and sends them
// CTCP requests.
#include "remote/uwho.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "script/commandfixture.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

// The dialog as the front end runs it: the test decides what the user does
// while it is open.
std::function<void()> whileOpen;
std::vector<std::string> replies;

class UwhoTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    clearuwho();
    replies.clear();
    whileOpen = [] {};
    setUwhoDialog({[] { whileOpen(); }, [](std::string_view text) { replies.emplace_back(text); }});
  }
  void TearDown() override {
    setUwhoDialog({});
    clearuwho();
    CommandTest::TearDown();
  }

  void whoisBob(const std::string& channels = "@#a #b") {
    line(":irc.test 311 me bob ~bobby h1.example.org * :Bob Example");
    line(":irc.test 319 me bob :" + channels);
    line(":irc.test 312 me bob irc.test :Test server");
    line(":irc.test 313 me bob :is an IRC operator");
    line(":irc.test 301 me bob :gone fishing");
    line(":irc.test 317 me bob 42 1700000000 :seconds idle, signon time");
    line(":irc.test 318 me bob :End of WHOIS list");
  }
  // The dialog opens when the frame delivers the message the reply posted.
  bool dialogAsked() {
    for (const PostedMessage& m : win.posted)
      if (m.message == 1030) return true;
    return false;
  }
};

TEST_F(UwhoTest, ALookupIsCollectedAndShownInTheDialog) {
  EXPECT_EQ(run("/uwho bob", a->handle), 0);
  EXPECT_EQ(sent(), Lines{"WHOIS bob"});
  EXPECT_EQ(text(status), Lines{"* Retrieving bob user info..."});
  clearStatus();
  whoisBob();
  EXPECT_TRUE(text(status).empty()) << ::testing::PrintToString(text(status));
  ASSERT_TRUE(dialogAsked());
  std::string shownText;
  whileOpen = [&] {
    EXPECT_TRUE(InUwho());
    shownText = uwhotext();
  };
  showuwho();
  EXPECT_FALSE(InUwho());
  EXPECT_EQ(shownText,
            "Nick:\tbob (is an IRC operator)\r\n"
            "Name:\tBob Example\r\n"
            "Machine:\t~bobby@h1.example.org\r\n"
            "Server:\tirc.test Test server\r\n"
            "Away:\tgone fishing\r\n"
            "Idle:\t42 sec(s)\r\n"
            "Chans:\t@#a #b");
  // The lookup is over: the next WHOIS of bob is the user's own.
  line(":irc.test 311 me bob ~bobby h1.example.org * :Bob Example");
  EXPECT_EQ(text(status), Lines{"bob is ~bobby@h1.example.org * Bob Example"});
}

TEST_F(UwhoTest, MissingFieldsHaveTheirStandIns) {
  run("/uwho bob", a->handle);
  line(":irc.test 318 me bob :End of WHOIS list");
  EXPECT_EQ(uwhotext(),
            "Nick:\tbob\r\nName:\t(no name)\r\nMachine:\t(unknown)\r\nServer:\t(unknown)\r\n"
            "Away:\t(nope)\r\nIdle:\t(unavailable)\r\nChans:\t(none)");
}

TEST_F(UwhoTest, OnlyTheFirstChannelListIsKeptAndALongOneIsCut) {
  std::string many;
  for (int i = 0; many.size() < 300; ++i) many += "#channel" + std::to_string(i) + " ";
  run("/uwho bob", a->handle);
  whoisBob(many);
  const std::string chans = uwhoinfo().chans;
  EXPECT_EQ(chans.substr(chans.size() - 14), "... (too many)");
  EXPECT_EQ(chans.substr(0, chans.size() - 14), many.substr(0, many.find(' ', 200)));

  run("/uwho bob", a->handle);
  line(":irc.test 319 me bob :#first");
  line(":irc.test 319 me bob :#second");
  EXPECT_EQ(uwhoinfo().chans, "#first");
  // 230 characters are kept whole.
  run("/uwho bob", a->handle);
  line(":irc.test 319 me bob :" + std::string(200, 'x') + " " + std::string(29, 'y'));
  EXPECT_EQ(uwhoinfo().chans.size(), 230u);
}

TEST_F(UwhoTest, NoSuchNickEndsTheLookupAndIsShown) {
  run("/uwho ghost", a->handle);
  clearStatus();
  line(":irc.test 401 me ghost :No such nick or channel name");
  EXPECT_EQ(text(status), Lines{"ghost No such nick or channel name"});
  EXPECT_TRUE(uwhoinfo().nick.empty());
  line(":irc.test 318 me ghost :End of WHOIS list");
  EXPECT_FALSE(dialogAsked());
}

TEST_F(UwhoTest, NoSuchNickWhileTheDialogIsOpenGoesToItsReplyBox) {
  whileOpen = [&] {
    setuwhonick("ghost");
    line(":irc.test 401 me ghost :No such nick or channel name");
  };
  showuwho();
  EXPECT_EQ(replies, Lines{"No such user on IRC"});
  EXPECT_TRUE(text(status).empty());
}

TEST_F(UwhoTest, NothingWhileTheDialogIsOpen) {
  whileOpen = [&] {
    EXPECT_EQ(run("/uwho bob", a->handle), 0);
    EXPECT_EQ(sent(), Lines{});
    showuwho();  // a second request to open it is ignored
  };
  int runs = 0;
  whileOpen = [&, inner = whileOpen] {
    ++runs;
    inner();
  };
  showuwho();
  EXPECT_EQ(runs, 1);
}

TEST_F(UwhoTest, WithoutADialogTheRequestBeeps) {
  setUwhoDialog({});
  showuwho();
  EXPECT_EQ(win.beeps, 1);
}

TEST_F(UwhoTest, UserCentralListIsKeptAndSavedOnClosing) {
  run("/uwho bob", a->handle);
  whoisBob();
  bool added = false, again = true;
  std::string selected;
  whileOpen = [&] {
    added = uwhoadd();
    again = uwhoadd();
    uwhoselect("BOB");
    selected = uwhotext();
  };
  showuwho();
  EXPECT_TRUE(added);
  EXPECT_FALSE(again);
  EXPECT_EQ(win.beeps, 1);
  ASSERT_EQ(szuwho.size(), 1u);
  EXPECT_EQ(szuwho.front().text, "bob : Bob Example : ~bobby@h1.example.org");
  EXPECT_EQ(selected, "Nick:\tbob\r\nName:\tBob Example\r\nMachine:\t~bobby@h1.example.org\r\n");
  EXPECT_NE(readFile("quib.ini").find("n0=bob : Bob Example : ~bobby@h1.example.org"),
            std::string::npos)
      << readFile("quib.ini");

  szuwho.aline("carol : A : B : c@h2", false, 0);
  uwhoselect("carol");
  EXPECT_EQ(uwhoinfo().name, "A : B");
  EXPECT_EQ(uwhoinfo().machine, "c@h2");
  whileOpen = [] { uwhoremove("bob"); };
  showuwho();
  EXPECT_EQ(readFile("quib.ini").find("bob :"), std::string::npos) << readFile("quib.ini");
}

TEST_F(UwhoTest, RequestsToTheShownNickAndTheirReplies) {
  run("/uwho bob", a->handle);
  whoisBob();
  sent();
  Lines ctcp;
  bool tookReply = false, tookOther = true;
  whileOpen = [&] {
    for (const char* request : {"FINGER", "VERSION", "TIME", "CLIENTINFO", "USERINFO", "PING"})
      uwhoctcp(request);
    ctcp = sent();
    tookReply = uwhoReplyBox("Bob", "VERSION Other 1.0");
    tookOther = uwhoReplyBox("carol", "VERSION Other 1.0");
  };
  showuwho();
  ASSERT_EQ(ctcp.size(), 6u);
  EXPECT_EQ(ctcp[0],
            "PRIVMSG bob :\x01"
            "FINGER\x01");
  EXPECT_EQ(ctcp[1],
            "PRIVMSG bob :\x01"
            "VERSION\x01");
  EXPECT_EQ(ctcp[2],
            "PRIVMSG bob :\x01"
            "TIME\x01");
  EXPECT_EQ(ctcp[3],
            "PRIVMSG bob :\x01"
            "CLIENTINFO\x01");
  EXPECT_EQ(ctcp[4],
            "PRIVMSG bob :\x01"
            "USERINFO\x01");
  EXPECT_EQ(ctcp[5].rfind("PRIVMSG bob :\x01PING 1", 0), 0u) << ctcp[5];
  EXPECT_TRUE(tookReply);
  EXPECT_FALSE(tookOther);
  EXPECT_EQ(replies, Lines{"VERSION Other 1.0"});
  // Closed, the dialog takes no replies.
  EXPECT_FALSE(uwhoReplyBox("bob", "PING 1"));

  Connected = false;
  whileOpen = [&] {
    EXPECT_FALSE(uwhoconnected());
    uwhoctcp("VERSION");
  };
  showuwho();
  EXPECT_EQ(sent(), Lines{});
}

}  // namespace
}  // namespace quib::test
