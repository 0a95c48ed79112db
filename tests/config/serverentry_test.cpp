// Server entries: parsing into the current server, and what may be stored.

#include "config/serverentry.h"

#include <gtest/gtest.h>

#include <set>

#include "config/listfile.h"
#include "config/profile.h"
#include "configtest.h"

namespace quib::test {
namespace {

class ServerEntry : public ConfigTest {};

TEST_F(ServerEntry, ParsesEntries) {
  const struct {
    const char* entry;
    const char* desc;
    const char* host;
    int port;
    const char* password;
    const char* group;
  } cases[] = {
      {"HomeSERVER:irc.home:7000", "Home", "irc.home", 7000, "", ""},
      {"irc.bare:6668", "irc.bare", "irc.bare", 6668, "", ""},
      {"irc.noport", "irc.noport", "irc.noport", 6667, "", ""},
      {"dSERVER:h:0", "d", "h", 6667, "", ""},
      {"dSERVER:h:abc", "d", "h", 6667, "", ""},
      {"dSERVER:h:70000", "d", "h", 6667, "", ""},
      {"dSERVER:h:6669:pass:with:colonsGROUP:g", "d", "h", 6669, "pass:with:colons", "g"},
      {"dSERVER:h:6669GROUP:", "d", "h", 6669, "", ""},
      {"", "", "", 6667, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    szPassword = szGroup = "stale";
    extractserv(c.entry);
    EXPECT_EQ(szDesc, c.desc);
    EXPECT_EQ(szHostName, c.host);
    EXPECT_EQ(Port, c.port);
    EXPECT_EQ(szPassword, c.password);
    EXPECT_EQ(szGroup, c.group);
  }
}

TEST_F(ServerEntry, PicksAPortOtherThanThePreviousOne) {
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    const int previous = Port;
    extractserv("alphaSERVER:gamma:6667,6668,7000:secretGROUP:eu");
    EXPECT_NE(Port, previous);
    EXPECT_TRUE(Port == 6667 || Port == 6668 || Port == 7000) << Port;
    EXPECT_EQ(szPassword, "secret");
    EXPECT_EQ(szGroup, "eu");
    seen.insert(Port);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ServerEntry, StoredEntriesNeverHoldAPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"dSERVER:h:6667:secretGROUP:g", "dSERVER:h:6667GROUP:g"},
      {"dSERVER:h:6667,7000:secret", "dSERVER:h:6667,7000"},
      {"dSERVER:h:6667", "dSERVER:h:6667"},
      {"dSERVER:hGROUP:g", "dSERVER:hGROUP:g"},
      {"h:1:secret", "h:1"},
  };
  for (const auto& [entry, stored] : cases) EXPECT_EQ(storedEntry(entry), stored) << entry;
}

TEST_F(ServerEntry, SaveSetupWritesIdentityAndServersWithoutPasswords) {
  write("quib.ini", "[Quib]\nstale=1\nhost=old\n\n[Text]\nquit=q\n");
  szServersFile = path("servers.ini");
  szUser = "Full Name";
  szEmail = "me@x";
  szNickName = {"me", "me2"};
  szhost.aline("HomeSERVER:irc.home:6667,6668:topsecretGROUP:eu", false, 0);
  szhost.aline("WorkSERVER:irc.work:7000", false, 0);
  extractserv(szhost.front().text);
  ASSERT_TRUE(savesetup());
  EXPECT_EQ(profileKeys("Quib", szINI),
            (std::vector<std::string>{"user", "email", "nick", "anick", "host"}));
  EXPECT_EQ(getProfile("Quib", "host", "", 700, szINI),
            "HomeSERVER:irc.home:" + std::to_string(Port) + "GROUP:eu");
  EXPECT_EQ(getProfile("Text", "quit", "", 700, szINI), "q");
  EXPECT_EQ(read("servers.ini"),
            "[Servers]\nn0=HomeSERVER:irc.home:6667,6668GROUP:eu\nn1=WorkSERVER:irc.work:7000\n");
  EXPECT_EQ(read("quib.ini").find("topsecret"), std::string::npos);
  EXPECT_EQ(szPassword, "topsecret");  // kept in memory
  EXPECT_EQ(szhost.front().text, "HomeSERVER:irc.home:6667,6668:topsecretGROUP:eu");
}

TEST_F(ServerEntry, SaveSetupWithoutAServerLeavesHostOut) {
  szServersFile = path("servers.ini");
  szNickName = {"me", ""};
  ASSERT_TRUE(savesetup());
  EXPECT_EQ(getProfile("Quib", "host", "<none>", 700, szINI), "<none>");
  EXPECT_EQ(getProfile("Quib", "nick", "", 700, szINI), "me");
}

}  // namespace
}  // namespace quib::test
