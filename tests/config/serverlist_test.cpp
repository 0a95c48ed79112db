// The server list: finding entries, port choice by description, the connect
// list of a group and its rotation, sorting, and the ident user id.

#include "config/serverlist.h"

#include <gtest/gtest.h>

#include "config/identuser.h"
#include "config/serverentry.h"
#include "configtest.h"

namespace quib::test {
namespace {

class ServerList : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    szhost = listOf({"HomeSERVER:irc.home:7000,7001,7002", "aSERVER:irc.a:6667GROUP:eu",
                     "bSERVER:irc.b:6668GROUP:us", "cSERVER:irc.c:6669GROUP:EU"});
  }
  void TearDown() override {
    szconnect.freelines();
    ConfigTest::TearDown();
  }
};

TEST_F(ServerList, GetNextPortKeepsTheServerAndThePortOfAnUnlistedOne) {
  szDesc = "home";
  szHostName = "elsewhere";
  Port = 7000;
  seedports(7);
  for (int i = 0; i < 20; ++i) {
    const int previous = Port;
    getnextport(szDesc);
    EXPECT_NE(Port, previous);
    EXPECT_TRUE(Port >= 7000 && Port <= 7002) << Port;
    EXPECT_EQ(szHostName, "elsewhere");
    EXPECT_EQ(szDesc, "home");
  }
  // Given by /server or the command line: not in the list.
  szDesc = szHostName = "irc.unlisted.org";
  Port = 6697;
  getnextport(szDesc);
  EXPECT_EQ(Port, 6697);
}

TEST_F(ServerList, SeededPortDrawsRepeat) {
  std::vector<int> first, second;
  for (std::vector<int>* run : {&first, &second}) {
    seedports(42);
    Port = 0;
    for (int i = 0; i < 10; ++i) {
      extractserv("dSERVER:h:1,2,3,4,5");
      run->push_back(Port);
    }
  }
  EXPECT_EQ(first, second);
}

TEST_F(ServerList, AGroupRotatesOnEachRetry) {
  ASSERT_TRUE(buildconnectlist("eu"));
  EXPECT_EQ(texts(szconnect),
            (std::vector<std::string>{"aSERVER:irc.a:6667GROUP:eu", "cSERVER:irc.c:6669GROUP:EU"}));
  const char* expected[] = {"irc.a", "irc.c", "irc.a", "irc.c"};
  for (const char* host : expected) {
    getnextserver();
    EXPECT_EQ(szHostName, host);
  }
  EXPECT_FALSE(buildconnectlist("asia"));
  EXPECT_FALSE(buildconnectlist(""));
  EXPECT_TRUE(szconnect.empty());
  szHostName = "kept";
  getnextserver();
  EXPECT_EQ(szHostName, "kept");
}

TEST_F(ServerList, FindServPassesOverTheEntryBeingEdited) {
  const LineNode* a = findserv("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text, "aSERVER:irc.a:6667GROUP:eu");
  EXPECT_EQ(findserv("a", a), nullptr);
  EXPECT_EQ(findserv("nothing"), nullptr);
}

TEST_F(ServerList, SortPutsGroupsFirstByGroupThenByText) {
  LineList list = listOf({"zSERVER:z:1", "bSERVER:b:1GROUP:us", "ASERVER:a:1",
                          "cSERVER:c:1GROUP:eu", "aSERVER:a2:1GROUP:EU", "mSERVER:m:1GROUP:us"});
  EXPECT_TRUE(sorthosts(list));
  EXPECT_EQ(texts(list), (std::vector<std::string>{"aSERVER:a2:1GROUP:EU", "cSERVER:c:1GROUP:eu",
                                                   "bSERVER:b:1GROUP:us", "mSERVER:m:1GROUP:us",
                                                   "ASERVER:a:1", "zSERVER:z:1"}));
  EXPECT_FALSE(sorthosts(list));
  LineList empty;
  EXPECT_FALSE(sorthosts(empty));
}

TEST_F(ServerList, IdentUserIdFromTheMailAddress) {
  const struct {
    const char* email;
    const char* uid;
    bool on;  // the ident server before
    const char* wantUid;
    bool wantOn;
  } cases[] = {
      {"someone@example.org", "", false, "someone", true},
      {"@example.org", "", false, "user", true},
      {"nobody", "", false, "user", true},
      {"someone@example.org", "mine", false, "mine", false},
      {"", "", true, "", false},
      {"", "averylonguserid", true, "averylongu", true},
      {"", "two words", true, "two", true},
      {"", " lead", true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + "/" + c.uid);
    szEmail = c.email;
    szUID = c.uid;
    identserver = c.on;
    checkuid();
    EXPECT_EQ(szUID, c.wantUid);
    EXPECT_EQ(identserver, c.wantOn);
  }
}

}  // namespace
}  // namespace quib::test
