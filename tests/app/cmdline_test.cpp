#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame.h"
#include "app/startup.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/fixture.h"

namespace quib::test {

namespace {

class CmdLineTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetFrame();
    szCHN.clear();
    szINI = "quib.ini";
  }
};

struct CmdCase {
  const char* line;
  const char* join;
  const char* server;
  const char* nick;
  const char* altNick;
  const char* settings;
  bool connect;
};

class CmdLineTokens : public CmdLineTest, public ::testing::WithParamInterface<CmdCase> {};

}  // namespace

TEST_P(CmdLineTokens, EachTokenHasItsEffect) {
  const CmdCase& c = GetParam();
  ProcessCmdLine(c.line);
  EXPECT_EQ(joinstr, c.join);
  EXPECT_EQ(szCHN, c.server);
  EXPECT_EQ(serverFromCommandLine, szCHN != "");
  EXPECT_EQ(szNickName[0], c.nick);
  EXPECT_EQ(szNickName[1], c.altNick);
  EXPECT_EQ(nickFromCommandLine, std::string(c.nick) != "");
  EXPECT_EQ(szINI, c.settings);
  EXPECT_EQ(IsServer, c.connect);
}

INSTANTIATE_TEST_SUITE_P(
    CmdLine, CmdLineTokens,
    ::testing::Values(
        CmdCase{"", "", "", "", "", "quib.ini", false},
        CmdCase{"#a", "#a", "", "", "", "quib.ini", true},
        CmdCase{"&local +modeless", "&local,+modeless", "", "", "", "quib.ini", true},
        // A key belongs to the channel named before it.
        CmdCase{"#a -pkey", "#a key", "", "", "", "quib.ini", true},
        CmdCase{"-pkey #a", "#a", "", "", "", "quib.ini", true},
        CmdCase{"-j#a,#b -Pk1", "#a,#b k1", "", "", "", "quib.ini", true},
        CmdCase{"-nBob,Bob2 -sirc.x.net:7000", "", "irc.x.net:7000", "Bob", "Bob2", "quib.ini",
                true},
        CmdCase{"-NBob -Sirc.x.net", "", "irc.x.net", "Bob", "", "quib.ini", true},
        CmdCase{"-d -dx -zfoo", "", "", "", "", "quib.ini", false},
        CmdCase{"other.ini", "", "", "", "", "other.ini", false},
        CmdCase{"-iother.ini #a", "#a", "", "", "", "other.ini", true},
        CmdCase{"-Iother.ini", "", "", "", "", "other.ini", false},
        CmdCase{"\"my settings.ini\" #a", "#a", "", "", "", "my settings.ini", true},
        CmdCase{"-i\"my settings.ini\"", "", "", "", "", "my settings.ini", false},
        CmdCase{"\"unclosed name", "", "", "", "", "unclosed name", false},
        // Switches without a value and empty tokens are passed over.
        CmdCase{"-s -n -j -p -i  #a   -pk ", "#a k", "", "", "", "quib.ini", true},
        CmdCase{"\"\" -sa", "", "a", "", "", "quib.ini", true}));

TEST_F(CmdLineTest, NicksAreCutToTheirSize) {
  ProcessCmdLine("-n" + std::string(300, 'n') + "," + std::string(300, 'm'));
  EXPECT_EQ(szNickName[0].size(), 99u);
  EXPECT_EQ(szNickName[1].size(), 99u);
}

TEST_F(CmdLineTest, JoinedArgumentsReadBackAsTheSameTokens) {
  const std::vector<std::string> args = {"#a", "-pkey", "my settings.ini", "", "-nBob"};
  const std::string line = joinArguments(args);
  EXPECT_EQ(line, "#a -pkey \"my settings.ini\" -nBob");
  ProcessCmdLine(line);
  EXPECT_EQ(joinstr, "#a key");
  EXPECT_EQ(szINI, "my settings.ini");
  EXPECT_EQ(szNickName[0], "Bob");

  EXPECT_EQ(joinArguments({"-imy file.ini"}), "-i\"my file.ini\"");
  ProcessCmdLine(joinArguments({"-imy file.ini"}));
  EXPECT_EQ(szINI, "my file.ini");
}

}  // namespace quib::test
