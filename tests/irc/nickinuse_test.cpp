// A nick refused while logging on: the alternative nick is tried once, then
// the user is asked for one; once logged on, refusals are only shown.
#include <string>

#include "app/framenumbers.h"
#include "linefixture.h"

namespace quib::test {

namespace {

class NickInUseTest : public LineTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    Connected = true;
    LoggingNick = true;
    szNickName = {"me", "me_alt"};
  }

  void refuse(const std::string& nick) {
    line(":irc.test " + std::to_string(GetParam()) + " * " + nick + " :Nickname is already in use");
  }
  std::string input() { return win.window(status).input; }
  std::string caption() { return win.window(status).caption; }
};

TEST_P(NickInUseTest, AlternativeOnceThenThePrompt) {
  refuse("me");
  EXPECT_EQ(sent(), Lines{"NICK :me_alt"});
  EXPECT_EQ(wnick, 1);
  EXPECT_FALSE(NickError);
  EXPECT_EQ(input(), "");
  EXPECT_EQ(last(status), "me Nickname is already in use");

  refuse("me_alt");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_TRUE(NickError);
  EXPECT_EQ(input(), "/nick ");
  EXPECT_NE(caption().find("[no nick]"), std::string::npos) << caption();
  EXPECT_EQ(win.timers.count(timer::Beep), 1u);
  EXPECT_EQ(last(status), "me_alt Nickname is already in use");

  // Handled once: a third refusal is only shown.
  win.window(status).input.clear();
  refuse("other");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(input(), "");
  EXPECT_EQ(last(status), "other Nickname is already in use");
}

TEST_P(NickInUseTest, WithoutAnAlternativeThePromptComesAtOnce) {
  szNickName[1].clear();
  refuse("me");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(wnick, 0);
  EXPECT_TRUE(NickError);
  EXPECT_EQ(input(), "/nick ");
}

TEST_P(NickInUseTest, AfterLogonOnlyShown) {
  line(":irc.test 001 me :Welcome");
  refuse("newnick");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(wnick, 0);
  EXPECT_EQ(input(), "");
  EXPECT_EQ(last(status), "newnick Nickname is already in use");
  // Framed, as every refusal is.
  EXPECT_EQ(lines(status).back(), SP);
}

TEST_P(NickInUseTest, EndOfMotdAlsoEndsTheLogon) {
  line(":irc.test 422 me :MOTD File is missing");
  EXPECT_FALSE(LoggingNick);
  refuse("newnick");
  EXPECT_EQ(sent(), Lines{});
}

// Erroneous nick, nick in use, and nick temporarily unavailable.
INSTANTIATE_TEST_SUITE_P(Refusals, NickInUseTest, ::testing::Values(432, 433, 437));

}  // namespace

}  // namespace quib::test
