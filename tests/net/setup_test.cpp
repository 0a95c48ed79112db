// What the setup dialog stores on OK and on Connect!, what makes it stay
// open, the server dialog's checks, Cancel, and the connect list a Connect!
// or a group leaves for the retries.
#include "net/setup.h"

#include <gtest/gtest.h>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/secrets.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/identd.h"
#include "net/socket.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

class SetupTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    makeStatus();
    szServersFile = path("servers.ini");
    szhost.aline("OneSERVER:irc.one:6667", false, 0);
    szhost.aline("TwoSERVER:irc.two:7000:twopwGROUP:eu", false, 0);
    szhost.aline("ThreeSERVER:irc.three:6669GROUP:eu", false, 0);
    opensetup();
    form = setupform();
    form.user = "Quib User";
    form.email = "quser@example.org";
    form.nick = "quser";
  }
  void TearDown() override {
    szconnect.freelines();
    QuibTest::TearDown();
  }
  std::vector<std::string> hosts() const {
    std::vector<std::string> out;
    for (const LineNode& n : szhost) out.push_back(n.text);
    return out;
  }
  std::string ini(const char* section, const char* key) const {
    return getProfile(section, key, "<none>", 700, szINI);
  }

  SetupForm form;
  SetupField focus = SetupField::None;
};

TEST_F(SetupTest, OkStoresEveryPageWithItsRulesAndSaves) {
  form.user = "  Full  Name ";
  form.email = " me@example.org more";
  form.nick = "nick extra";
  form.anick = "alt";
  form.localhost = "myhost.local x";
  form.rtct = "0";
  form.rtod = "3";
  form.identport = "";
  form.system = "";
  form.userid = "";
  form.identserver = false;
  form.ufw = true;
  form.sockshost = "proxy.example.org";
  form.socksuser = "suser";
  form.sockspassword = "sockssecret";
  form.socksport = "0";
  ASSERT_TRUE(applysetup(form, {1}, false, &focus));
  EXPECT_EQ(szUser, "  Full  Name ");
  EXPECT_EQ(szEmail, "me@example.org");
  EXPECT_EQ(szNickName[0], "nick");
  EXPECT_EQ(szNickName[1], "alt");
  EXPECT_EQ(szLocalHost, "myhost.local");
  EXPECT_EQ(opt.rtct, 1);
  EXPECT_EQ(opt.rtod, 10);
  EXPECT_EQ(iport, 113);
  EXPECT_EQ(szSYSTEM, "UNIX");
  EXPECT_EQ(szUID, "me");  // from the e-mail address, which switches ident on
  EXPECT_TRUE(identserver);
  EXPECT_EQ(SOCKS_PORT, 1080);
  // The selected entry is the current server.
  EXPECT_EQ(szHostName, "irc.two");
  EXPECT_EQ(szPassword, "twopw");
  EXPECT_TRUE(win.timers.empty());

  EXPECT_EQ(ini("Quib", "nick"), "nick");
  EXPECT_EQ(ini("Quib", "host"), "TwoSERVER:irc.two:7000GROUP:eu");
  EXPECT_EQ(ini("Ident", "active"), "yes");
  EXPECT_EQ(ini("Ident", "userid"), "me");
  EXPECT_EQ(ini("Socks", "Enabled"), "yes");
  EXPECT_EQ(ini("Socks", "Port"), "1080");
  EXPECT_EQ(ini("Socks", "Password"), "<none>");
  EXPECT_EQ(secrets().lookup(SecretKind::Socks, kSocksSecret), "sockssecret");
  EXPECT_NE(ini("Options", "options5"), "<none>");
  EXPECT_NE(ini("Windows", "main"), "<none>");
  EXPECT_EQ(readFile("servers.ini").find("twopw"), std::string::npos);
}

TEST_F(SetupTest, TheIdentServerRestartsOnlyWhenSwitchedOrMoved) {
  struct Case {
    bool wasOn;
    int wasPort;
    bool on;
    const char* port;
    bool stopped, started;
  } cases[] = {
      {false, 113, true, "113", true, true},   // switched on
      {true, 113, false, "113", true, false},  // switched off
      {true, 113, true, "1113", true, true},   // moved
      {true, 113, true, "", false, false},     // the same port, by default
      {false, 113, false, "2113", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    identserver = c.wasOn;
    iport = c.wasPort;
    ILSocket = c.wasOn ? netSocket() : NoSocket;
    const int listener = ILSocket;
    win.posted.clear();
    form.identserver = c.on;
    form.userid = "quser";
    form.identport = c.port;
    ASSERT_TRUE(applysetup(form, {}, false, &focus));
    EXPECT_EQ(ILSocket == NoSocket, c.stopped || listener == NoSocket);
    const bool started = std::any_of(win.posted.begin(), win.posted.end(),
                                     [](const auto& m) { return m.message == wm::IdentStart; });
    EXPECT_EQ(started, c.started);
    if (ILSocket != NoSocket) iwerr(0);
  }
}

TEST_F(SetupTest, TheLocalAddressMustBeDottedWhenTyped) {
  const struct {
    const char* typed;
    bool ok;
    std::uint32_t sip;
  } cases[] = {
      {"10.1.2.3 trailing", true, 0x0A010203},
      {"", true, 0},
      {"not.an.address", false, 0x01020304},
      {"300.1.1.1", false, 0x01020304},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    sip = 0x01020304;
    szUser = "before";
    form.aglh = form.agip = false;
    form.address = c.typed;
    form.addressChanged = true;
    const int beeps = win.beeps;
    EXPECT_EQ(applysetup(form, {}, false, &focus), c.ok);
    EXPECT_EQ(sip, c.sip);
    EXPECT_EQ(focus, c.ok ? SetupField::None : SetupField::Address);
    EXPECT_EQ(win.beeps, beeps + (c.ok ? 0 : 1));
    // A refused OK stores nothing.
    EXPECT_EQ(szUser, c.ok ? "Quib User" : "before");
  }
  // Looked up on connect: the field is not read.
  form.agip = true;
  form.address = "junk";
  EXPECT_TRUE(applysetup(form, {}, false, &focus));
}

TEST_F(SetupTest, ConnectNeedsASelectionAndTheIdentity) {
  const struct {
    const char* name;
    std::vector<int> selected;
    const char *user, *email, *nick;
    SetupField focus;
  } cases[] = {
      {"nothing selected", {}, "U", "e@x", "n", SetupField::None},
      {"no name", {0}, "", "e@x", "n", SetupField::User},
      {"no e-mail", {0}, "U", " ", "", SetupField::Email},
      {"no nick", {0}, "U", "e@x", "", SetupField::Nick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.user = c.user;
    form.email = c.email;
    form.nick = c.nick;
    const int beeps = win.beeps;
    EXPECT_FALSE(applysetup(form, c.selected, true, &focus));
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(win.beeps, beeps + 1);
    EXPECT_TRUE(szUser.empty());
    EXPECT_TRUE(win.timers.empty());
    EXPECT_TRUE(szconnect.empty());
  }
}

TEST_F(SetupTest, ConnectWithSeveralMakesThemTheRetryCycle) {
  ASSERT_TRUE(applysetup(form, {0, 2}, true, &focus));
  EXPECT_EQ(szHostName, "irc.one");
  EXPECT_EQ(win.timers[timer::FreshConnect], 100);
  // Each failed attempt takes the next one, round and round.
  opt.rtc = 1;
  for (const char* host : {"irc.three", "irc.one", "irc.three"}) {
    Connecting = true;
    connectretries = 5;
    werr("");
    EXPECT_EQ(szHostName, host);
  }
  EXPECT_EQ(hosts().front(), "OneSERVER:irc.one:6667");
}

TEST_F(SetupTest, ConnectMovesTheOneSelectedToTheTopWhenAsked) {
  form.totop = true;
  ASSERT_TRUE(applysetup(form, {2}, true, &focus));
  EXPECT_EQ(hosts(), (std::vector<std::string>{"ThreeSERVER:irc.three:6669GROUP:eu",
                                               "OneSERVER:irc.one:6667",
                                               "TwoSERVER:irc.two:7000:twopwGROUP:eu"}));
  EXPECT_EQ(readFile("servers.ini"),
            "[Servers]\nn0=ThreeSERVER:irc.three:6669GROUP:eu\nn1=OneSERVER:irc.one:6667\n"
            "n2=TwoSERVER:irc.two:7000GROUP:eu\n");
  EXPECT_EQ(szHostName, "irc.three");
}

TEST_F(SetupTest, ConnectWhileConnectedQuitsFirst) {
  Connected = true;
  ASSERT_TRUE(applysetup(form, {0}, true, &focus));
  EXPECT_FALSE(Connected);
  EXPECT_TRUE(SentQuit);
  EXPECT_EQ(win.timers[timer::FreshConnect], 1000);
}

TEST_F(SetupTest, CancelLeavesTheListAsItWas) {
  const std::vector<std::string> before = hosts();
  addserver({"Four", "irc.four", "6667", "", ""});
  editserver(0, {"Uno", "irc.uno", "1", "pw", "g"});
  EXPECT_EQ(deleteserver(1), 1);
  EXPECT_EQ(deleteserver(2), 1);  // the last one: the one above is next
  EXPECT_NE(hosts(), before);
  cancelsetup();
  EXPECT_EQ(hosts(), before);
}

TEST_F(SetupTest, ServerDialogChecksItsFieldsInOrder) {
  const LineNode* two = serverat(1);
  const struct {
    ServerFields fields;
    const LineNode* editnl;
    ServerCheck check;
  } cases[] = {
      {{"", "h", "1", "", ""}, nullptr, ServerCheck::NoDescription},
      {{"TWO", "h", "1", "", ""}, nullptr, ServerCheck::Duplicate},
      {{"two", "h", "1", "", ""}, two, ServerCheck::Ok},
      {{"New", "  ", "1", "", ""}, nullptr, ServerCheck::NoServer},
      {{"New", "h", "", "", ""}, nullptr, ServerCheck::NoPorts},
      {{"New", "irc.new x", "1", "", ""}, nullptr, ServerCheck::Ok},
      // An IPv6 address goes into brackets; a TLS port keeps its "+".
      {{"Six", "::1", "+6697", "", ""}, nullptr, ServerCheck::Ok},
      {{"Six", "[2001:db8::1]", "6667,+6697", "", ""}, nullptr, ServerCheck::Ok},
      // What would end a part of the entry early.
      {{"aSERVER:b", "h", "1", "", ""}, nullptr, ServerCheck::BadDescription},
      {{"aGROUP:b", "h", "1", "", ""}, nullptr, ServerCheck::BadDescription},
      {{"New", "irc.new:6668", "1", "", ""}, nullptr, ServerCheck::BadServer},
      {{"New", "::1:6668:x", "1", "", ""}, nullptr, ServerCheck::BadServer},
      {{"New", "hGROUP:x", "1", "", ""}, nullptr, ServerCheck::BadServer},
      {{"New", "h", "6667:pw", "", ""}, nullptr, ServerCheck::BadPorts},
      {{"New", "h", "6667, 6668", "", ""}, nullptr, ServerCheck::BadPorts},
      {{"New", "h", "x", "", ""}, nullptr, ServerCheck::BadPorts},
      {{"New", "h", "1", "pwGROUP:x", ""}, nullptr, ServerCheck::BadPassword},
      {{"a=b [c] 100%", "h", "6667,,7000", "p:w=[x]", "g"}, nullptr, ServerCheck::Ok},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.fields.description + "/" + c.fields.host + "/" + c.fields.ports);
    ServerFields fields = c.fields;
    ASSERT_EQ(checkserver(&fields, c.editnl), c.check);
    if (c.check != ServerCheck::Ok) continue;
    // What the dialog accepts reads back as it was given.
    const ServerFields back = entryfields(buildentry(fields));
    EXPECT_EQ(back.description, fields.description);
    EXPECT_EQ(back.host, fields.host);
    EXPECT_EQ(back.ports, fields.ports);
    EXPECT_EQ(back.password, fields.password);
    EXPECT_EQ(back.group, fields.group);
  }
  ServerFields cut{"New", "irc.new x", "1", "", ""};
  ASSERT_EQ(checkserver(&cut, nullptr), ServerCheck::Ok);
  EXPECT_EQ(cut.host, "irc.new");
  ServerFields six{"Six", "::1", "+6697", "", ""};
  ASSERT_EQ(checkserver(&six, nullptr), ServerCheck::Ok);
  extractserv(buildentry(six));
  EXPECT_EQ(szHostName, "::1");
  EXPECT_EQ(Port, 6697);
  EXPECT_TRUE(ServerTls);
}

TEST_F(SetupTest, MissingSetupNamesTheFields) {
  EXPECT_EQ(missingsetup(),
            (std::vector<std::string>{"Real Name", "E-Mail", "Nick Name", "IRC Server"}));
  szUser = "U";
  szEmail = "e@x";
  szNickName[0] = "n";
  extractserv(szhost.front().text);
  EXPECT_TRUE(missingsetup().empty());
}

TEST_F(SetupTest, CommandLineChannelsWaitForTheRetry) {
  joinstr = "#one,#two";
  opt.rtc = 1;
  Connecting = true;
  connectretries = 1;
  werr("*** Unable to connect to IRC server");
  EXPECT_EQ(joinstr, "#one,#two");
  Connecting = true;
  werr("*** Unable to connect to IRC server");  // no retry left
  EXPECT_TRUE(joinstr.empty());
}

}  // namespace
}  // namespace quib::test
