// The capability negotiation and SASL at logon against the scripted server,
// which plays the exact CAP and AUTHENTICATE lines of a server that has them.
#include "irc/capabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/secrets.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "support/scriptedserver.h"
#include "support/serverfixture.h"
#include "util/base64.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kWelcome = ":irc.test 001 alice :Welcome alice\r\n";

class CapabilitiesTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    szDesc = "Test net";
  }
  void capsOn() { writeProfile("IRCv3", "caps", std::string_view("on"), szINI); }
  void saslAccount(const std::string& account, const std::string& password) {
    writeProfile("Sasl", szDesc, std::string_view(account), szINI);
    ASSERT_TRUE(secrets().store(SecretKind::Sasl, szDesc, password));
  }
  bool logOnTo(const ScriptedServer& server) {
    if (!server.listening()) return false;
    Port = server.port();
    DoInitConnect(1);
    return runUntil([&] { return !LoggingNick && Connected; });
  }
  // What the client sent, without the logon's NICK and USER lines.
  static Lines negotiation(const ScriptedServer& server) {
    Lines out;
    for (const std::string& l : server.received())
      if (l.rfind("NICK ", 0) && l.rfind("USER ", 0)) out.push_back(l);
    return out;
  }
  bool statusHolds(const std::string& part) { return count(status, part) > 0; }
};

TEST_F(CapabilitiesTest, APlainLogonSendsNoCapabilityLines) {
  ScriptedServer server({{"USER", kWelcome}});
  ASSERT_TRUE(logOnTo(server));
  EXPECT_EQ(negotiation(server), Lines{});
}

TEST_F(CapabilitiesTest, AsksForWhatItActsOnAndEndsOnEveryAnswer) {
  struct Case {
    const char* name;
    std::vector<ScriptStep> script;
    Lines sent;
    std::vector<std::string> on;
  };
  const std::vector<Case> cases = {
      {"offers over two lines, all acknowledged",
       {{"CAP LS", ":irc.test CAP * LS * :multi-prefix sasl=PLAIN,EXTERNAL unknown-cap\r\n"
                   ":irc.test CAP * LS :server-time away-notify chghost\r\n"},
        {"CAP REQ", ":irc.test CAP alice ACK :multi-prefix server-time away-notify chghost\r\n"},
        {"CAP END", kWelcome}},
       {"CAP LS 302", "CAP REQ :multi-prefix server-time away-notify chghost", "CAP END"},
       {"multi-prefix", "server-time", "away-notify", "chghost"}},
      {"refused",
       {{"CAP LS", ":irc.test CAP * LS :multi-prefix\r\n"},
        {"CAP REQ", ":irc.test CAP * NAK :multi-prefix\r\n"},
        {"CAP END", kWelcome}},
       {"CAP LS 302", "CAP REQ :multi-prefix", "CAP END"},
       {}},
      {"nothing wanted on offer",
       {{"CAP LS", ":irc.test CAP * LS :draft/chathistory\r\n"}, {"CAP END", kWelcome}},
       {"CAP LS 302", "CAP END"},
       {}},
      {"no capabilities at all",
       {{"USER", ":irc.test 421 * CAP :Unknown command\r\n" + kWelcome}},
       {"CAP LS 302"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetConnection();
    capsOn();
    ScriptedServer server(c.script);
    ASSERT_TRUE(logOnTo(server));
    EXPECT_EQ(negotiation(server), c.sent);
    for (const std::string& cap : c.on) EXPECT_TRUE(capEnabled(cap)) << cap;
    EXPECT_FALSE(capEnabled("unknown-cap"));
  }
}

TEST_F(CapabilitiesTest, AServerThatNeverEndsTheNegotiationGetsCapEnd) {
  capsOn();
  ScriptedServer server({{"CAP END", kWelcome}});
  Port = server.port();
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return !negotiation(server).empty(); }));
  for (int second = 0; second < 15; ++second) tickCapabilities();
  ASSERT_TRUE(runUntil([&] { return Connected && !LoggingNick; }));
  EXPECT_EQ(negotiation(server), (Lines{"CAP LS 302", "CAP END"}));
  EXPECT_TRUE(statusHolds("did not finish its capability negotiation"));
}

TEST_F(CapabilitiesTest, SaslPlainSendsTheAccountInChunksAndNeverShowsThePassword) {
  struct Case {
    std::size_t passwordLength;
    std::size_t lines;  // AUTHENTICATE lines with credentials, the closing "+" included
  };
  // "alice\0alice\0" is 12 bytes: 288 more make 300 bytes, 400 in base64.
  for (const Case& c : std::vector<Case>{{6, 1}, {288, 2}, {500, 2}}) {
    SCOPED_TRACE(c.passwordLength);
    resetConnection();
    const std::string password(c.passwordLength, 'p');
    saslAccount("alice", password);
    ScriptedServer server({
        {"CAP LS", ":irc.test CAP * LS :sasl\r\n"},
        {"CAP REQ", ":irc.test CAP alice ACK :sasl\r\n"},
        {"AUTHENTICATE PLAIN", "AUTHENTICATE +\r\n"},
        {"AUTHENTICATE " + base64(std::string("alice\0alice\0", 12) + password).substr(0, 4),
         ":irc.test 900 alice alice!a@h alice :You are now logged in as alice\r\n"
         ":irc.test 903 alice :SASL authentication successful\r\n"},
        {"CAP END", kWelcome},
    });
    ASSERT_TRUE(logOnTo(server));
    const Lines sent = negotiation(server);
    Lines credentials;
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(credentials), [](const auto& l) {
      return l.rfind("AUTHENTICATE ", 0) == 0 && l != "AUTHENTICATE PLAIN";
    });
    std::string joined;
    for (const std::string& l : credentials) {
      EXPECT_LE(l.size(), 13u + 400u);
      if (l != "AUTHENTICATE +") joined += l.substr(13);
    }
    EXPECT_EQ(credentials.size(), c.lines);
    EXPECT_EQ(joined, base64(std::string("alice\0alice\0", 12) + password));
    EXPECT_EQ(sent.back(), "CAP END");
    EXPECT_TRUE(statusHolds("SASL authentication successful"));
    // The text alone: the mask and account ahead of it say nothing more.
    EXPECT_FALSE(statusHolds("alice!a@h"));
    EXPECT_TRUE(statusHolds("You are now logged in as alice"));
    for (const std::string& l : lines(status)) EXPECT_EQ(l.find(password), std::string::npos);
  }
}

TEST_F(CapabilitiesTest, AClientCertificateWithoutAPasswordLogsOnWithSaslExternal) {
  struct Case {
    bool tls, certificate, password;
    bool external;
  };
  for (const Case& c : std::vector<Case>{{true, true, false, true}, {true, true, true, false},
                                         {false, true, false, false}, {true, false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.tls << c.certificate << c.password);
    saslAccount("alice", c.password ? "sekrit" : "");
    writeProfile("ClientCerts", szDesc,
                 c.certificate ? std::optional<std::string_view>("alice.pem") : std::nullopt, szINI);
    ServerTls = c.tls;
    EXPECT_EQ(capSettingsForServer().external, c.external);
  }
  ServerTls = false;

  // The exchange itself: the certificate is the login, the identity empty.
  static CapSettings external;
  external.account = "alice";
  external.external = true;
  beforeLogon = [] { beginCapabilities(external); };
  ScriptedServer server({
      {"CAP LS", ":irc.test CAP * LS :sasl=EXTERNAL\r\n"},
      {"CAP REQ", ":irc.test CAP alice ACK :sasl\r\n"},
      {"AUTHENTICATE EXTERNAL", "AUTHENTICATE +\r\n"},
      {"AUTHENTICATE +", ":irc.test 903 alice :SASL authentication successful\r\n"},
      {"CAP END", kWelcome},
  });
  ASSERT_TRUE(logOnTo(server));
  EXPECT_EQ(negotiation(server), (Lines{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE EXTERNAL",
                                        "AUTHENTICATE +", "CAP END"}));
}

TEST_F(CapabilitiesTest, AFailedSaslGoesOnOrDisconnectsAsSet) {
  for (const bool disconnect : {false, true}) {
    SCOPED_TRACE(disconnect);
    resetConnection();
    saslAccount("alice", "wrong");
    writeProfile("IRCv3", "saslfailure",
                 std::string_view(disconnect ? "disconnect" : "continue"), szINI);
    ScriptedServer server({
        {"CAP LS", ":irc.test CAP * LS :sasl\r\n"},
        {"CAP REQ", ":irc.test CAP alice ACK :sasl\r\n"},
        {"AUTHENTICATE PLAIN", "AUTHENTICATE +\r\n"},
        {"AUTHENTICATE ", ":irc.test 904 alice :SASL authentication failed\r\n"},
        {"CAP END", kWelcome},
    });
    Port = server.port();
    DoInitConnect(1);
    if (disconnect) {
      ASSERT_TRUE(runUntil([&] { return server.clientClosed(); }));
      const Lines sent = server.received();
      EXPECT_EQ(std::count(sent.begin(), sent.end(), "CAP END"), 0);
    } else {
      ASSERT_TRUE(runUntil([&] { return Connected && !LoggingNick; }));
      EXPECT_EQ(negotiation(server).back(), "CAP END");
    }
    EXPECT_TRUE(statusHolds("*** SASL: authentication failed"));
  }
}

TEST_F(CapabilitiesTest, TaggedLinesReadAsUntaggedOnesAndAHostChangeIsFollowed) {
  capsOn();
  opt.mil = 1;
  ScriptedServer server({
      {"CAP LS", ":irc.test CAP * LS :server-time chghost message-tags\r\n"},
      {"CAP REQ", ":irc.test CAP alice ACK :server-time chghost message-tags\r\n"},
      {"CAP END", kWelcome + ":irc.test 376 alice :End of MOTD\r\n"},
      {"JOIN", ":alice!a@h JOIN #chan\r\n:irc.test 366 alice #chan :End\r\n"
               "@time=2001-02-03T04:05:06.000Z;msgid=x :bob!b@old PRIVMSG #chan :from the past\r\n"
               "@msgid=y :bob!b@old PRIVMSG #chan :now\r\n"
               "@+typing=active :bob!b@old TAGMSG #chan\r\n"
               ":bob!b@old CHGHOST bee new.host\r\n"
               ":bob!b@new.host AWAY :lunch\r\n"},
  });
  ASSERT_TRUE(logOnTo(server));
  Sendline("JOIN #chan\n", 0);
  ASSERT_TRUE(runUntil([&] {
    const WindowRecord* rec = channelWindow("#chan");
    return rec && count(rec->handle, "<bob> now") > 0 && count(status, "AWAY") == 0;
  }));
  const Hwnd chan = channelWindow("#chan")->handle;
  // A replayed line carries its day and time; a live one looks as without tags.
  EXPECT_EQ(count(chan, "<bob> from the past"), 1);
  const Lines shown = lines(chan);
  const auto past = std::find_if(shown.begin(), shown.end(),
                                 [](const std::string& l) { return l.find("from the past") != l.npos; });
  ASSERT_NE(past, shown.end());
  EXPECT_EQ(past->rfind("[2001-02-0", 0), 0u) << *past;
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "<bob> now") != shown.end());
  std::string bob;
  ASSERT_TRUE(findnick("bob", bob));
  EXPECT_EQ(bob, "bob!bee@new.host");
  EXPECT_EQ(count(status, "TAGMSG"), 0);
  EXPECT_EQ(count(status, "AWAY"), 0);
  EXPECT_EQ(count(status, "CHGHOST"), 0);
}

}  // namespace
}  // namespace quib::test
