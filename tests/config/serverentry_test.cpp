// Server entries: parsing into the current server, and what may be stored.

#include "config/serverentry.h"

#include <gtest/gtest.h>

#include <set>

#include "config/listfile.h"
#include "config/profile.h"
#include "config/secrets.h"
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
    bool tls = false;
  } cases[] = {
      {"HomeSERVER:irc.home:7000", "Home", "irc.home", 7000, "", ""},
      {"NetSERVER:irc.net:+6697", "Net", "irc.net", 6697, "", "", true},
      {"dSERVER:h:+0", "d", "h", 6667, "", ""},
      {"v6SERVER:[::1]:6667", "v6", "::1", 6667, "", ""},
      {"v6SERVER:[2001:db8::1]:+6697:pw:xGROUP:g", "v6", "2001:db8::1", 6697, "pw:x", "g", true},
      {"[::1]:6668", "::1", "::1", 6668, "", ""},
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
    EXPECT_EQ(ServerTls, c.tls);
  }
}

TEST_F(ServerEntry, TheCurrentServerIsSavedAsItWasWritten) {
  szServersFile = path("servers.ini");
  for (const char* entry : {"NetSERVER:irc.net:+6697", "v6SERVER:[2001:db8::1]:+7000",
                            "v4SERVER:10.0.0.1:6667GROUP:g"}) {
    SCOPED_TRACE(entry);
    extractserv(entry);
    ASSERT_TRUE(savesetup());
    EXPECT_EQ(getProfile("Quib", "host", "", 700, szINI), entry);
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

TEST_F(ServerEntry, BadEntriesGiveTheDefaultsAndNeverMore) {
  const std::string commas(70, ',');
  const std::string longGroup(100, 'g');
  const struct {
    std::string entry;
    const char* desc;
    const char* host;
    std::set<int> ports;
    std::string group;
  } cases[] = {
      {"irc.plain", "irc.plain", "irc.plain", {6667}, ""},
      {"dSERVER::6668", "d", "", {6668}, ""},
      {"dSERVER:h:" + commas, "d", "h", {6667}, ""},
      {"dSERVER:h:6669" + commas + "7000", "d", "h", {6667, 6669, 7000}, ""},
      {"dSERVER:h:xyz,0,-5", "d", "h", {6667}, ""},
      {"dSERVER:h:6667GROUP:" + longGroup, "d", "h", {6667}, longGroup},
      {"a=b[c]SERVER:h:6670", "a=b[c]", "h", {6670}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    for (int i = 0; i < 20; ++i) {
      extractserv(c.entry);
      EXPECT_EQ(szDesc, c.desc);
      EXPECT_EQ(szHostName, c.host);
      EXPECT_TRUE(c.ports.count(Port)) << Port;
      EXPECT_EQ(szGroup, c.group);
    }
  }
}

TEST_F(ServerEntry, FieldsOfAnEntryForTheServerDialog) {
  const struct {
    const char* entry;
    ServerFields fields;
    bool editable;
  } cases[] = {
      {"HomeSERVER:irc.home:6667,7000:pwGROUP:eu",
       {"Home", "irc.home", "6667,7000", "pw", "eu"},
       true},
      {"HomeSERVER:irc.home:6667", {"Home", "irc.home", "6667", "", ""}, true},
      {"irc.old:6667", {"irc.old", "irc.old", "6667", "", ""}, false},
      {"HomeSERVER:", {"Home", "", "", "", ""}, false},
      {"HomeSERVER:irc.home", {"Home", "irc.home", "", "", ""}, false},
      {"HomeSERVER:irc.home:", {"Home", "irc.home", "", "", ""}, false},
      {"HomeSERVER::6667", {"Home", "", "6667", "", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const ServerFields f = entryfields(c.entry);
    EXPECT_EQ(f.description, c.fields.description);
    EXPECT_EQ(f.host, c.fields.host);
    EXPECT_EQ(f.ports, c.fields.ports);
    EXPECT_EQ(f.password, c.fields.password);
    EXPECT_EQ(f.group, c.fields.group);
    EXPECT_EQ(editableentry(c.entry), c.editable);
  }
  EXPECT_EQ(buildentry({"Home", "irc.home", "6667", "pw", "europe and more"}),
            "HomeSERVER:irc.home:6667:pwGROUP:europe");
  EXPECT_EQ(buildentry({"Home", "irc.home", "6667", "", "abcdefghijklmnopqrstuvwxyz"}),
            "HomeSERVER:irc.home:6667GROUP:abcdefghijklmnopqrst");
  EXPECT_EQ(buildentry({"Home", "irc.home", "6667", "", ""}), "HomeSERVER:irc.home:6667");
}

TEST_F(ServerEntry, AServersFileWithBadLinesLosesNoEntry) {
  const std::string overlong = "n2=longSERVER:" + std::string(900, 'h') + ":6667";
  write("servers.ini", "[Servers]\nn0=aSERVER:irc.a:6667\n" + std::string("n1=bin") +
                           std::string("\x01\x02\xff", 3) + "SERVER:irc.b:1\n" + overlong +
                           "\nn0=dupSERVER:irc.dup:6667\n[Other]\nkeep=1\n");
  szServersFile = path("servers.ini");
  szhost = load("[Servers]", "", szServersFile, ListType::Servers);
  ASSERT_EQ(szhost.size(), 4u);
  EXPECT_EQ(szhost.back().text, "dupSERVER:irc.dup:6667");
  EXPECT_EQ(std::next(szhost.begin(), 2)->text.size(), 650u);
  ASSERT_TRUE(savesetup());
  const std::string saved = read("servers.ini");
  EXPECT_NE(saved.find("[Other]\nkeep=1\n"), std::string::npos);
  EXPECT_NE(saved.find("n1=bin\x01\x02\xffSERVER:irc.b:1\n"), std::string::npos);
  EXPECT_NE(saved.find("n3=dupSERVER:irc.dup:6667\n"), std::string::npos);
  szhost.freelines();
  szhost = load("[Servers]", "", szServersFile, ListType::Servers);
  EXPECT_EQ(szhost.size(), 4u);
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
  EXPECT_EQ(secrets().lookup(SecretKind::Server, "home"), "topsecret");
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
