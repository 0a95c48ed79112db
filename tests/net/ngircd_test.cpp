// The server connection against servers on loopback: a real ngircd, and a
// scripted server for what a real one will not do (close at once, never
// answer), driven by the headless event loop as the frame would drive it.
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/window.h"
#include "config/loadini.h"
#include "config/options.h"
#include "config/secrets.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/serverfixture.h"
#include "support/framedriver.h"
#include "support/scriptedserver.h"

namespace quib::test {
namespace {

class ServerConnectionTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    loop.onDeliver = [](Hwnd, int message, std::intptr_t a, std::intptr_t b) {
      ConnectionMessage(message, a, b);
    };
    identity("bob", "Bob Example", "bob@example.org");
  }

  // The status window's connection notices, in order.
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const std::string& line : lines(status))
      if (line.rfind("*** ", 0) == 0) out.push_back(line);
    return out;
  }
  int count(const std::string& part) const { return ServerTest::count(status, part); }
  bool idle() const {
    return !Connecting && !Connected && !win.timers.count(timer::FreshConnect) &&
           !win.timers.count(timer::ConnectRetry);
  }
};

// Answers the logon with a welcome.
const std::vector<ScriptStep> kWelcome = {
    {"USER", ":irc.test 001 bob :Welcome to the scripted network bob\r\n", false},
};

TEST_F(ServerConnectionTest, LogonLinesAreWhatTheServerReceives) {
  struct Case {
    const char* password;
    const char* pass;
  };
  const Case cases[] = {{"", ""}, {"secret", "PASS secret\r\n"}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    ++round;
    ScriptedServer server(kWelcome);
    ASSERT_TRUE(server.listening());
    Port = server.port();
    szPassword = c.password;
    ConnectCommand();
    ASSERT_TRUE(runUntil([&] { return count("Welcome to the scripted network") == round; }));
    EXPECT_EQ(server.raw(), std::string(c.pass) + "NICK bob\r\nUSER bob \"" + szLocalHost +
                                "\" \"127.0.0.1\" :Bob Example\r\n");
    EXPECT_TRUE(Connected);
    EXPECT_FALSE(Connecting);
    // Peers reach us at our end of the connection.
    EXPECT_EQ(szsip, "127.0.0.1");
    EXPECT_EQ(count("Local host: " + szLocalHost + " (127.0.0.1)"), round);
    EXPECT_EQ(win.menuText[cmd::Connect], "Dis&connect");
    EXPECT_EQ(win.menuEnabled[cmd::DccSend], true);
    resetConnection();
  }
}

// The password of a listed server lives only in the password store; read
// back at start, it is what a server that wants one receives.
TEST_F(ServerConnectionTest, AStoredPasswordLetsUsOnToAServerThatWantsOne) {
  if (!startNgircd("\tPassword = serverpass")) GTEST_SKIP() << ircd.error();
  const std::string entry = fmt::sprintf("LockedSERVER:127.0.0.1:%d", ircd.port());
  writeFile("servers.ini", "[Servers]\nn0=" + entry + "\n");
  writeFile("quib.ini",
            "[Quib]\nuser=Bob Example\nemail=bob@example.org\nnick=bob\nhost=" + entry + "\n");
  ASSERT_TRUE(secrets().store(SecretKind::Server, "LOCKED", "serverpass"));
  loadini();
  EXPECT_EQ(szPassword, "serverpass");
  ConnectCommand();
  ASSERT_TRUE(runUntil([&] { return count("Welcome to the Internet Relay Network") == 1; }));
  EXPECT_EQ(readFile("servers.ini").find("serverpass"), std::string::npos);
}

TEST_F(ServerConnectionTest, LogsOnToNgircdAndQuits) {
  if (!startNgircd()) GTEST_SKIP() << ircd.error();
  textValues.quit = "Gone for tea";
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return count("Welcome to the Internet Relay Network") == 1; }));
  EXPECT_TRUE(Connected);

  IrcClient peer;
  ASSERT_TRUE(peer.connect(ircd.port()));
  ASSERT_TRUE(peer.logon("peer"));
  peer.send("WHOIS bob");
  const std::string whois = peer.waitForText(" 311 peer bob ");
  EXPECT_NE(whois.find("bob"), std::string::npos);
  EXPECT_NE(whois.find(":Bob Example"), std::string::npos) << whois;

  peer.send("JOIN #quib");
  ASSERT_FALSE(peer.waitForText("JOIN :#quib").empty());
  Sendline("JOIN #quib\n", 0);
  ASSERT_FALSE(peer.waitForText(":bob!").empty());
  DoDisconnect();
  EXPECT_EQ(count("*** Disconnected"), 1);
  EXPECT_FALSE(Connected);
  const std::string quit = peer.waitForText(" QUIT ");
  EXPECT_NE(quit.find("Gone for tea"), std::string::npos) << quit;
}

TEST_F(ServerConnectionTest, RefusedConnectRetriesAsOftenAsSet) {
  const int port = freePort();
  Port = port;
  opt.rtc = 1;
  opt.rtct = 2;
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return idle() && count("Unable to connect") == 3; }));
  const std::string server = fmt::sprintf("127.0.0.1 (%d)", port);
  EXPECT_EQ(notices(), (std::vector<std::string>{
                           "*** Connecting to " + server,
                           "*** Unable to connect to IRC server",
                           "*** Connect retry #1 " + server,
                           "*** Unable to connect to IRC server",
                           "*** Connect retry #2 " + server,
                           "*** Unable to connect to IRC server",
                       }));
}

TEST_F(ServerConnectionTest, RetriesTakeTheNextServerOfTheGroup) {
  const int one = freePort();
  int two = freePort();
  while (two == one) two = freePort();
  szhost.aline(fmt::sprintf("OneSERVER:127.0.0.1:%dGROUP:test", one), false, 0);
  szhost.aline(fmt::sprintf("TwoSERVER:localhost:%dGROUP:test", two), false, 0);
  opt.rtc = 1;
  opt.rtct = 2;
  IsServer = true;
  szCHN = "test";
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return idle() && count("Unable to connect") == 3; }));
  const std::vector<std::string> all = notices();
  const std::vector<std::string> attempts = {all[0], all[2], all[4]};
  EXPECT_EQ(attempts, (std::vector<std::string>{
                          fmt::sprintf("*** Connecting to 127.0.0.1 (%d)", one),
                          fmt::sprintf("*** Connect retry #1 localhost (%d)", two),
                          fmt::sprintf("*** Connect retry #2 127.0.0.1 (%d)", one),
                      }));
}

// The first event of the socket, not the finished TCP connect, makes the
// connection: a server that closes at once is a disconnect, not a failed
// connect, so it is not retried...
TEST_F(ServerConnectionTest, ServerThatClosesAtOnceIsADisconnect) {
  ScriptedServer server({{"", "", true}});
  Port = server.port();
  opt.rtc = 1;
  opt.rtct = 2;
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return count("*** Disconnected") == 1 && idle(); }))
      << ::testing::PrintToString(notices());
  loop.runFor(50);
  pumpFrame();
  EXPECT_EQ(server.clients(), 1);
  EXPECT_EQ(count("Connect retry"), 0);
  EXPECT_EQ(count("Unable to"), 0);
}

// ...but reconnected when reconnecting after a disconnect is on.
TEST_F(ServerConnectionTest, ServerThatClosesAtOnceIsReconnected) {
  ScriptedServer server({{"", "", true}});
  Port = server.port();
  opt.rtc = 1;
  opt.rtct = 2;
  opt.rcod = 1;
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return server.clients() >= 2; }));
  EXPECT_GE(count("*** Disconnected"), 1);
  EXPECT_GE(count("*** Connecting to 127.0.0.1"), 2);
  EXPECT_EQ(count("Connect retry"), 0);
  EXPECT_EQ(count("Unable to"), 0);
}

TEST_F(ServerConnectionTest, SilentServerTimesOutAndIsRetried) {
  ScriptedServer server({});
  Port = server.port();
  opt.rtc = 1;
  opt.rtct = 1;
  opt.rtod = 3;
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return server.received().size() == 2; }));
  EXPECT_TRUE(Connecting);
  for (int second = 0; second < 2; ++second) connectTick();
  EXPECT_EQ(count("timed out"), 0);
  connectTick();
  EXPECT_EQ(count("*** Connection attempt timed out..."), 1);
  ASSERT_TRUE(runUntil([&] { return server.clients() == 2 && server.received(1).size() == 2; }))
      << ::testing::PrintToString(notices());
  EXPECT_EQ(count(fmt::sprintf("*** Connect retry #1 127.0.0.1 (%d)", server.port())), 1);
  EXPECT_TRUE(runUntil([&] { return server.clientClosed(0); }));
}

TEST_F(ServerConnectionTest, CancelWhileConnecting) {
  ScriptedServer server({});
  Port = server.port();
  opt.rtc = 1;
  opt.rtct = 2;
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return server.received().size() == 2; }));
  ConnectCommand();
  EXPECT_EQ(notices().back(), "*** Connect cancelled");
  EXPECT_TRUE(idle());
  EXPECT_EQ(win.menuText[cmd::Connect], "&Connect");
  EXPECT_TRUE(runUntil([&] { return server.clientClosed(0); }));
  loop.runFor(50);
  pumpFrame();
  EXPECT_EQ(server.clients(), 1);
}

}  // namespace
}  // namespace quib::test
