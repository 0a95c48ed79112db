// The server connection's own rules, without a server: logon user names,
// error texts, what Sendline writes, captions, and how a connect starts,
// fails and ends.
#include "net/connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "app/beeps.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/window.h"
#include "net/flood.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/neterror.h"
#include "net/netservices.h"
#include "net/socket.h"
#include "net/wserror.h"
#include "net/serverpair.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

class ConnectionTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    status = makeStatus();
    win.menuText.clear();
  }
  void TearDown() override {
    resetConnection();
    server.close();
    QuibTest::TearDown();
  }

  void openSocket() { ASSERT_TRUE(server.open()); }
  std::string peerReads() { return server.reads(); }
  std::size_t fillSocket() { return server.fill(); }
  bool statusHas(const std::string& line) {
    const auto all = lines(status);
    return std::find(all.begin(), all.end(), line) != all.end();
  }

  Hwnd status = 0;
  ServerPair server;
};

TEST_F(ConnectionTest, UserNameIsTheMailAddressUpToTheAtSign) {
  const std::pair<const char*, const char*> cases[] = {
      {"bob@example.org", "bob"},
      {"@example.org", "user"},
      {"bob", "bob"},
      {"bob@", "bob"},
      {"a@b@c", "a"},
      {"", ""},
  };
  for (const auto& [email, user] : cases) EXPECT_EQ(logonUserName(email), user) << email;
}

TEST_F(ConnectionTest, ErrorCodesReadAsTheirTexts) {
  const std::pair<int, const char*> cases[] = {
      {0, "[0] No Error"},
      {10000, "[0] No Error"},
      {10004, "[10004] Interrupted system call"},
      {10035, "[10035] Operation would block"},
      {10061, "[10061] Connection refused"},
      {10071, "[10071] Too many levels of remote in path"},
      {10091, "[10091] Network SubSystem is unavailable"},
      {10093, "[10093] Successful WSASTARTUP not yet performed"},
      {11001, "[11001] Host not found"},
      {11003, "[11003] Non-Recoverable errors: FORMERR, REFUSED, NOTIMP"},
      {11004, "[11004] Valid name, no data record of requested type"},
      {9999, "Unkown WinSock Error Code"},
      {111, "Unkown WinSock Error Code"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(WSerror(code), text) << code;
}

TEST_F(ConnectionTest, NetworkErrorsMapToTheTableCodes) {
  const std::pair<int, int> cases[] = {
      {0, 0},
      {ECONNREFUSED, 10061},
      {ETIMEDOUT, 10060},
      {EHOSTUNREACH, 10065},
      {ENETUNREACH, 10051},
      {ECONNRESET, 10054},
      {EADDRINUSE, 10048},
      {EWOULDBLOCK, 10035},
      {EINPROGRESS, 10036},
      {NetHostNotFound, 11001},
      {NetTryAgain, 11002},
      {NetNoRecovery, 11003},
      {NetNoData, 11004},
      {ENOMEM, ENOMEM},  // no entry: still reads as an unknown code
  };
  for (const auto& [error, code] : cases) EXPECT_EQ(wsCode(error), code) << error;
  EXPECT_EQ(WSerror(wsCode(ECONNREFUSED)), "[10061] Connection refused");
}

TEST_F(ConnectionTest, SendlineWritesExactlyOneLine) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"PRIVMSG #a :hi\r\n", "PRIVMSG #a :hi\r\n"},
      {"PRIVMSG #a :hi\n", "PRIVMSG #a :hi\n"},
      {"PRIVMSG #a :hi", "PRIVMSG #a :hi\n"},
      // A script's $lf, a file line or a poke must not start a second command.
      {"PRIVMSG #a :x\r\nQUIT :bye\r\n", "PRIVMSG #a :x\r\n"},
      {"PRIVMSG #a :x\nQUIT :bye\n", "PRIVMSG #a :x\n"},
      {"PRIVMSG #a :x\rQUIT :bye\n", "PRIVMSG #a :x\n"},
      {"PRIVMSG #a :x\0QUIT :bye\n"s, "PRIVMSG #a :x\n"},
      {"PRIVMSG #a :x\r", "PRIVMSG #a :x\n"},
      {"\n", "\n"},
      {"PRIVMSG #a :\001ACTION waves\001\n", "PRIVMSG #a :\001ACTION waves\001\n"},
  };
  openSocket();
  for (const auto& [given, written] : cases) {
    EXPECT_EQ(Sendline(given, 0), 1);
    EXPECT_EQ(peerReads(), written);
  }
}

TEST_F(ConnectionTest, SendlineWithoutSocketWhileIdlePrintsNothing) {
  EXPECT_EQ(Sendline("JOIN #a\n", 0), 0);
  EXPECT_TRUE(lines(status).empty());
}

TEST_F(ConnectionTest, SendlineWithoutSocketWhileConnectingEndsTheAttempt) {
  Connecting = true;
  EXPECT_EQ(Sendline("JOIN #a\n", 0), 0);
  EXPECT_TRUE(statusHas("*** Not connected to IRC server"));
  EXPECT_FALSE(Connecting);
}

// Own lines keep their order and go before the lines others caused.
TEST_F(ConnectionTest, LinesThatMeetAFullSocketGoOutOwnFirstWhenThereIsRoom) {
  openSocket();
  Connected = true;
  const std::size_t filler = fillSocket();
  EXPECT_EQ(Sendline("PRIVMSG #a :one\n", 0), 0);
  EXPECT_EQ(Sendline("PRIVMSG #a :two\r\n", 1), 0);
  const std::string drained = peerReads();
  // Room again, but the waiting lines have not gone: a new line waits behind them.
  EXPECT_EQ(Sendline("PRIVMSG #a :three\n", 0), 0);
  SendRemainingLines();
  std::string after = drained + peerReads();
  ASSERT_GE(after.size(), filler);
  // Whatever part of a line went out with the filler, the rest follows it.
  after.erase(0, after.find_first_not_of('x'));
  EXPECT_EQ(after, "PRIVMSG #a :one\nPRIVMSG #a :three\nPRIVMSG #a :two\r\n");
  EXPECT_TRUE(wsln.empty());
  EXPECT_TRUE(Connected);
}

TEST_F(ConnectionTest, SendlineToAServerThatHasGoneWaitsForTheCloseEvent) {
  openSocket();
  Connected = true;
  server.close();
  Sendline("NICK bob\r\n", 0);
  Sendline("USER bob \"h\" \"s\" :Bob\r\n", 0);
  // The close event ends it as a disconnect, reconnecting when asked to.
  EXPECT_FALSE(statusHas("*** Unable to send text to IRC server"));
  EXPECT_NE(Sock, NoSocket);
}

// Lines of 100 bytes, numbered, to be sent in one go.
std::string numberedLines(int count, std::vector<std::string>* lines) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    std::string line = "PRIVMSG #c :" + std::to_string(i) + " ";
    line.resize(98, 'x');
    lines->push_back(line);
    bytes += line + "\r\n";
  }
  return bytes;
}

TEST_F(ConnectionTest, OneReadEventHandsOnWhatWaitsWithinItsBudget) {
  openSocket();
  Connected = true;
  std::vector<std::string> handed;
  lineSink = [&](std::string_view line) { handed.emplace_back(line); };
  std::vector<std::string> sent;
  const int count = static_cast<int>(kReadBudget / 100) + 300;
  const std::string bytes = numberedLines(count, &sent);
  ASSERT_EQ(::send(server.peer, bytes.data(), bytes.size(), 0), static_cast<long>(bytes.size()));

  // The first event reads as far as its budget goes, the second the rest.
  DoRetrieval(netWord(NetRead, 0));
  EXPECT_GE(handed.size(), kReadBudget / 100 - 1);
  EXPECT_LT(handed.size(), sent.size());
  DoRetrieval(netWord(NetRead, 0));
  EXPECT_EQ(handed, sent);
  EXPECT_TRUE(Connected);
  // Nothing waits: the event is no news.
  DoRetrieval(netWord(NetRead, 0));
  EXPECT_TRUE(Connected);
  EXPECT_FALSE(statusHas("*** Disconnected"));
}

TEST_F(ConnectionTest, LinesBeforeTheEndOfTheStreamAreHandedOnInTheSameEvent) {
  openSocket();
  Connected = true;
  SentQuit = true;
  std::vector<std::string> handed;
  lineSink = [&](std::string_view line) { handed.emplace_back(line); };
  std::vector<std::string> sent;
  const std::string bytes = numberedLines(50, &sent);
  ASSERT_EQ(::send(server.peer, bytes.data(), bytes.size(), 0), static_cast<long>(bytes.size()));
  server.close();
  DoRetrieval(netWord(NetRead, 0));
  EXPECT_EQ(handed, sent);
  EXPECT_TRUE(statusHas("*** Disconnected"));
  EXPECT_EQ(Sock, NoSocket);
}

TEST_F(ConnectionTest, StatusCaptionFollowsTheConnection) {
  struct Case {
    const char* name;
    bool connected;
    bool socket;
    int withNick;
    int olt;
    const char* caption;
  };
  const Case cases[] = {
      {"idle", false, false, 1, 0, "Status"},
      {"connected", true, true, 1, 0, "Status: bob [+iw] on irc.example.org"},
      {"nick refused", true, true, 0, 0, "Status: [no nick] [+iw] on irc.example.org"},
      {"online timer", true, true, 1, 1, "Status: bob [+iw] on irc.example.org (02:05)"},
      {"socket already gone", true, false, 1, 0, "Status"},
  };
  szNickName = {"bob", "bob_"};
  szUmode = "[+iw]";
  szCHN = "irc.example.org";
  opt.olth = 2;
  opt.oltm = 5;
  openSocket();
  const int open = Sock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connected = c.connected;
    Sock = c.socket ? open : NoSocket;
    opt.olt = c.olt;
    showstatusinfo(c.withNick);
    EXPECT_EQ(win.window(status).caption, c.caption);
  }
  Sock = open;
}

class ConnectStartTest : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    InitializedWS = true;
    szUser = "Bob Example";
    szEmail = "bob@example.org";
    szNickName = {"bob", "bob_"};
    szHostName = "irc.example.org";
    Port = 6667;
  }
  void TearDown() override {
    InitializedWS = false;
    ConnectionTest::TearDown();
  }
};

TEST_F(ConnectStartTest, WaitsForTheNetworkLayer) {
  InitializedWS = false;
  DoInitConnect(1);
  EXPECT_EQ(lines(status), std::vector<std::string>{"*** Still trying to initialize Winsock..."});
  EXPECT_FALSE(Connecting);
  EXPECT_TRUE(win.posted.empty());
}

TEST_F(ConnectStartTest, MissingSetupNamesTheFieldsAndOpensTheSetupDialog) {
  const struct {
    std::vector<std::string*> cleared;
    const char* line;
  } cases[] = {
      {{&szUser}, "*** Cannot connect: fill in Real Name in the setup"},
      {{&szEmail}, "*** Cannot connect: fill in E-Mail in the setup"},
      {{&szNickName[0]}, "*** Cannot connect: fill in Nick Name in the setup"},
      {{&szHostName}, "*** Cannot connect: fill in IRC Server in the setup"},
      {{&szUser, &szEmail, &szNickName[0]},
       "*** Cannot connect: fill in Real Name, E-Mail, Nick Name in the setup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> kept;
    for (std::string* field : c.cleared) {
      kept.push_back(*field);
      field->clear();
    }
    win.commands.clear();
    const int beeps = win.beeps;
    DoInitConnect(1);
    EXPECT_EQ(win.commands, std::vector<int>{cmd::Setup});
    EXPECT_FALSE(Connecting);
    EXPECT_EQ(win.beeps, beeps + 1);
    EXPECT_EQ(win.menuText[cmd::Connect], "&Connect");
    EXPECT_EQ(lines(status).back(), c.line);
    for (std::size_t i = 0; i < kept.size(); ++i) *c.cleared[i] = kept[i];
  }
  Port = 0;
  DoInitConnect(1);
  EXPECT_FALSE(Connecting);
  EXPECT_EQ(lines(status).back(), "*** Cannot connect: fill in IRC Server in the setup");
}

TEST_F(ConnectStartTest, FreshConnectAnnouncesTheServerAndBeginsResolving) {
  opt.rtct = 3;
  opt.rtod = 20;
  DoInitConnect(1);
  EXPECT_TRUE(Connecting);
  EXPECT_EQ(szCHN, "irc.example.org");
  EXPECT_EQ(connectretries, 3);
  EXPECT_EQ(connecttimeout, 20);
  EXPECT_EQ(win.menuText[cmd::Connect], "&Cancel Connect");
  EXPECT_TRUE(statusHas("*** Connecting to irc.example.org (6667)"));
  ASSERT_EQ(win.posted.size(), 1u);
  EXPECT_EQ(win.posted[0].message, wm::BeginResolve);
}

TEST_F(ConnectStartTest, ServerFromTheCommandLine) {
  const struct {
    const char* given;
    const char* host;
    int port;
    bool tls;
  } cases[] = {
      {"irc.other.net:7000", "irc.other.net", 7000, false},
      {"irc.other.net", "irc.other.net", 6667, false},
      {"irc.other.net:", "irc.other.net", 6667, false},
      {"irc.other.net:0", "irc.other.net", 6667, false},
      {"irc.other.net:port", "irc.other.net", 6667, false},
      {"irc.other.net:+6697", "irc.other.net", 6697, true},
      {"[::1]:6667", "::1", 6667, false},
      {"[2001:db8::1]:+7000", "2001:db8::1", 7000, true},
      {"[::1]", "::1", 6667, false},
      {"2001:db8::1", "2001:db8::1", 6667, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    IsServer = true;
    ServerTls = !c.tls;
    szCHN = c.given;
    DoInitConnect(1);
    EXPECT_FALSE(IsServer);
    EXPECT_EQ(szHostName, c.host);
    EXPECT_EQ(Port, c.port);
    EXPECT_EQ(ServerTls, c.tls);
    EXPECT_EQ(szCHN, c.host);
    resetConnection();
  }
}

TEST_F(ConnectStartTest, UnknownServerGroupStaysConnectingUntilCancelled) {
  IsServer = true;
  szCHN = "nosuchgroup";
  DoInitConnect(1);
  EXPECT_TRUE(statusHas("*** No such server group"));
  EXPECT_TRUE(Connecting);
  EXPECT_TRUE(win.posted.empty());
  ConnectCommand();
  EXPECT_TRUE(statusHas("*** Connect cancelled"));
  EXPECT_FALSE(Connecting);
  EXPECT_EQ(win.menuText[cmd::Connect], "&Connect");
}

TEST_F(ConnectStartTest, FailureSchedulesARetryOnlyWhileRetriesAreLeft) {
  struct Case {
    int rtc;
    int retries;
    bool retry;
  };
  const Case cases[] = {{1, 2, true}, {1, 0, false}, {0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtc * 10 + c.retries);
    win.timers.clear();
    opt.rtc = c.rtc;
    opt.rtod = 15;
    Connecting = true;
    connectretries = c.retries;
    EXPECT_TRUE(werr("*** Unable to connect to IRC server"));
    EXPECT_FALSE(Connecting);
    EXPECT_EQ(win.timers.count(timer::ConnectRetry), c.retry ? 1u : 0u);
    if (c.retry) {
      EXPECT_EQ(win.timers[timer::ConnectRetry], 1500);
      EXPECT_EQ(connectretries, c.retries - 1);
      EXPECT_EQ(connecttimeout, 15);
    }
  }
  EXPECT_TRUE(statusHas("*** Unable to connect to IRC server"));
}

TEST_F(ConnectStartTest, RetryNamesItsNumber) {
  opt.rtc = 1;
  opt.rtct = 3;
  DoInitConnect(1);
  werr("*** Unable to connect to IRC server");
  DoInitConnect(0);
  werr("*** Unable to connect to IRC server");
  DoInitConnect(0);
  EXPECT_TRUE(statusHas("*** Connect retry #1 irc.example.org (6667)"));
  EXPECT_TRUE(statusHas("*** Connect retry #2 irc.example.org (6667)"));
}

TEST_F(ConnectStartTest, TimeOutCountsOnlyWhileRetrying) {
  for (int rtc : {0, 1}) {
    SCOPED_TRACE(rtc);
    opt.rtc = rtc;
    opt.rtct = 2;
    opt.rtod = 3;
    DoInitConnect(1);
    for (int tick = 0; tick < 3; ++tick) connectTick();
    EXPECT_EQ(statusHas("*** Connection attempt timed out..."), rtc == 1);
    EXPECT_EQ(Connecting, rtc == 0);
    EXPECT_EQ(win.timers.count(timer::ConnectRetry), rtc == 1 ? 1u : 0u);
    resetConnection();
  }
}

TEST_F(ConnectStartTest, UserDisconnectSendsQuit) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "QUIT :Leaving\n"},
      {"Gone for tea", "QUIT :Gone for tea\n"},
  };
  for (const auto& [quit, sent] : cases) {
    openSocket();
    Connected = true;
    textValues.quit = quit;
    DoDisconnect();
    EXPECT_EQ(peerReads(), sent);
    EXPECT_TRUE(statusHas("*** Disconnected"));
    EXPECT_TRUE(SentQuit);
    EXPECT_EQ(Sock, NoSocket);
    EXPECT_FALSE(Connected);
    server.close();
  }
}

TEST_F(ConnectStartTest, ServerClosingTheConnection) {
  struct Case {
    const char* name;
    bool sentQuit;
    int rcod;
    int bod;
    bool reconnect;
    bool beeps;
    bool wave;
  };
  const Case cases[] = {
      {"unexpected, reconnect on", false, 1, 1, true, true, false},
      {"unexpected, reconnect off", false, 0, 1, false, true, false},
      {"unexpected, wave", false, 0, 2, false, false, true},
      {"unexpected, silent", false, 0, 0, false, false, false},
      {"after our QUIT", true, 1, 1, false, false, false},
  };
  waves.disconnect = "gone.wav";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openSocket();
    Connected = true;
    SentQuit = c.sentQuit;
    opt.rcod = c.rcod;
    opt.bod = c.bod;
    win.commands.clear();
    win.timers.clear();
    win.waves.clear();
    BeepTimer = false;
    server.close();
    DoRetrieval(netWord(NetClose, 0));
    EXPECT_TRUE(statusHas("*** Disconnected"));
    EXPECT_FALSE(Connected);
    EXPECT_FALSE(SentQuit);
    EXPECT_EQ(Sock, NoSocket);
    EXPECT_EQ(!win.commands.empty(), c.reconnect);
    EXPECT_EQ(win.timers.count(timer::Beep) == 1, c.beeps);
    EXPECT_EQ(!win.waves.empty(), c.wave);
  }
}

}  // namespace
}  // namespace quib::test
