// The ident server: what it answers, to whom, one query at a time, and what
// ngircd and inspircd make of it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/printf.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frame.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/identd.h"
#include "net/socket.h"
#include "support/fixture.h"
#include "support/framedriver.h"
#include "support/ircserver.h"
#include "support/pollloop.h"

namespace quib::test {
namespace {

constexpr std::uint32_t kHere = 0x7F000001;   // 127.0.0.1
constexpr std::uint32_t kOther = 0x7F000002;  // 127.0.0.2

TEST(IdentAnswer, NamesTheUserOnlyForTheLiveConnectionAndItsServer) {
  szUID = "quibuser";
  szSYSTEM = "UNIX";
  const IdentPair live{kHere, 41360, 6667};
  struct Case {
    const char* query;
    std::uint32_t from;
    bool connected;
    const char* reply;
  };
  const Case cases[] = {
      {"41360 , 6667", kHere, true, "41360, 6667 : USERID : UNIX : quibuser\r\n"},
      {"41360,6667", kHere, true, "41360, 6667 : USERID : UNIX : quibuser\r\n"},
      {" \t41360,\t6667  ", kHere, true, "41360, 6667 : USERID : UNIX : quibuser\r\n"},
      // Anyone else, any other pair, or no connection: nobody is named.
      {"41360, 6667", kOther, true, "41360, 6667 : ERROR : NO-USER\r\n"},
      {"6667, 41360", kHere, true, "6667, 41360 : ERROR : NO-USER\r\n"},
      {"41361, 6667", kHere, true, "41361, 6667 : ERROR : NO-USER\r\n"},
      {"41360, 6667", kHere, false, "41360, 6667 : ERROR : NO-USER\r\n"},
      // No query at all.
      {"41360 6667", kHere, true, ""},
      {"", kHere, true, ""},
      {",", kHere, true, ""},
      {"41360, abc", kHere, true, ""},
      {"0, 6667", kHere, true, ""},
      {"41360, 65536", kHere, true, ""},
      {"-1, 6667", kHere, true, ""},
      {"41360, 6667, 1", kHere, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(identAnswer(c.query, c.from,
                          c.connected ? std::vector<IdentPair>{live} : std::vector<IdentPair>{}),
              c.reply);
  }
  szSYSTEM.clear();
  EXPECT_EQ(identAnswer("41360,6667", kHere, {live}), "41360, 6667 : USERID : UNIX : quibuser\r\n");
  // While a proxy is asked, its connection is ours too.
  const IdentPair proxy{kOther, 50000, 1080};
  EXPECT_EQ(identAnswer("50000,1080", kOther, {live, proxy}),
            "50000, 1080 : USERID : UNIX : quibuser\r\n");
  EXPECT_EQ(identAnswer("50000,1080", kHere, {live, proxy}), "50000, 1080 : ERROR : NO-USER\r\n");
}

// A query connection as a server opens it: raw and non-blocking, so that
// the test's loop runs while it waits.
class Query {
 public:
  explicit Query(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(kHere);
    ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  ~Query() { ::close(fd_); }
  // Goes out once the connection is up.
  void send(const std::string& bytes) {
    out_ += bytes;
    flush();
  }
  // Reads what has come; true once the server has closed.
  bool closed() {
    flush();
    char buf[512];
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n > 0) {
        got.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
    }
  }
  std::string got;

 private:
  void flush() {
    if (out_.empty()) return;
    const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (n > 0) out_.erase(0, static_cast<std::size_t>(n));
  }
  int fd_ = -1;
  std::string out_;
};

class IdentServerTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    status = makeStatus();
    identserver = true;
    szUID = "quibuser";
    szSYSTEM = "UNIX";
  }
  void TearDown() override {
    iwerr(0);
    resetConnection();
    QuibTest::TearDown();
  }

  // Listens on a free port; answers it.
  int listen() {
    iport = 0;
    IListen();
    EXPECT_NE(ILSocket, NoSocket);
    return netBoundPort(ILSocket);
  }
  // Sock becomes a connection to a listener on server's address, as the
  // server connection would be.
  void connectServer(std::uint32_t server) {
    ircListener = netSocket();
    ASSERT_TRUE(netBind(ircListener, 0));
    ASSERT_TRUE(netListen(ircListener));
    Sock = netSocket();
    ASSERT_TRUE(netConnect(Sock, server, static_cast<std::uint16_t>(netBoundPort(ircListener))));
    ASSERT_TRUE(loop.runUntil([] { return !liveIdentPairs().empty(); }, 2000));
  }
  std::string livePair() const {
    const IdentPair pair = liveIdentPairs().front();
    return fmt::sprintf("%d , %d", pair.localPort, pair.remotePort);
  }
  bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return test::runUntil(win, loop, done, timeoutMs);
  }
  int count(const std::string& part) const {
    const auto all = lines(status);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }

  Hwnd status = 0;
  PollLoop loop;
  int ircListener = NoSocket;
};

TEST_F(IdentServerTest, AnswersEachQueryOnceAndCloses) {
  opt.idisplay = 1;
  const int port = listen();
  connectServer(kHere);
  const std::string pair = livePair();
  const std::string userid = pair.substr(0, pair.find(' ')) + ", " +
                             pair.substr(pair.rfind(' ') + 1) + " : USERID : UNIX : quibuser\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string reply;
  };
  const Case cases[] = {
      {"the live pair", {pair + "\r\n"}, userid},
      {"in two pieces", {pair.substr(0, 3), pair.substr(3) + "\r\n"}, userid},
      {"ended by a bare LF", {pair + "\n"}, userid},
      {"another pair", {"1, 2\r\n"}, "1, 2 : ERROR : NO-USER\r\n"},
      {"no comma", {"41360 6667\r\n"}, ""},
      {"letters", {"abc, def\r\n"}, ""},
      {"10,000 bytes without a line end", {std::string(10000, '7')}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Query q(port);
    for (const std::string& piece : c.pieces) {
      q.send(piece);
      loop.runFor(20);
    }
    ASSERT_TRUE(runUntil([&] { return q.closed(); }));
    EXPECT_EQ(q.got, c.reply);
    EXPECT_EQ(ICSocket, NoSocket);
  }
  EXPECT_EQ(count("*** Identd request from 127.0.0.1"), 7);
  EXPECT_EQ(count("*** Identd replied: " + userid.substr(0, userid.size() - 2)), 3);
  EXPECT_EQ(count("*** Identd replied: 1, 2 : ERROR : NO-USER"), 1);
}

TEST_F(IdentServerTest, AnotherHostAskingAboutTheLivePairHearsNoUser) {
  const int port = listen();
  connectServer(kOther);
  Query q(port);
  q.send(livePair() + "\r\n");
  ASSERT_TRUE(runUntil([&] { return q.closed(); }));
  EXPECT_NE(q.got.find(" : ERROR : NO-USER\r\n"), std::string::npos) << q.got;
}

TEST_F(IdentServerTest, ServesOneQueryAtATimeAndDropsASilentOneAfterItsTime) {
  const int port = listen();
  connectServer(kHere);
  Query silent(port);
  ASSERT_TRUE(runUntil([] { return ICSocket != NoSocket; }));
  Query waiting(port);
  waiting.send("1, 2\r\n");
  loop.runFor(100);
  EXPECT_FALSE(waiting.closed());
  EXPECT_EQ(waiting.got, "");
  for (int second = 1; second < kIdentTimeout; ++second) tickIdent();
  loop.runFor(50);
  EXPECT_FALSE(silent.closed());
  tickIdent();
  ASSERT_TRUE(runUntil([&] { return silent.closed() && waiting.closed(); }));
  EXPECT_EQ(silent.got, "");
  EXPECT_EQ(waiting.got, "1, 2 : ERROR : NO-USER\r\n");

  // As many at once as the listen backlog holds: each is answered in turn,
  // none is lost. (Beyond the backlog the system drops connects and the
  // peers try again a second or more later, which only makes a test slow.)
  constexpr int kCrowd = 6;
  std::vector<std::unique_ptr<Query>> crowd;
  for (int i = 0; i < kCrowd; ++i) {
    crowd.push_back(std::make_unique<Query>(port));
    crowd.back()->send(fmt::sprintf("%d, 7\r\n", i + 1));
  }
  ASSERT_TRUE(runUntil(
      [&] {
        // Every query gets its turn to send and read, closed or not.
        return std::count_if(crowd.begin(), crowd.end(), [](auto& q) { return q->closed(); }) ==
               kCrowd;
      },
      10000));
  for (int i = 0; i < kCrowd; ++i)
    EXPECT_EQ(crowd[i]->got, fmt::sprintf("%d, 7 : ERROR : NO-USER\r\n", i + 1));
}

TEST_F(IdentServerTest, StaysOffWithoutAUserIdAndSaysWhenItsPortIsTaken) {
  szUID.clear();
  iport = 0;
  IListen();
  EXPECT_EQ(ILSocket, NoSocket);

  szUID = "quibuser";
  const int taken = netSocket();
  ASSERT_TRUE(netBind(taken, 0));
  ASSERT_TRUE(netListen(taken));
  iport = netBoundPort(taken);
  IListen();
  EXPECT_EQ(ILSocket, NoSocket);
  EXPECT_EQ(count(fmt::sprintf("*** Identd unable to listen on port %d", iport)), 1);
  netClose(taken);
}

// Through a real server's own lookup: the user id shows without the "~" of
// an unconfirmed one. Port 113 needs root, and may be held a moment by
// another program under test.
class IdentSeenByServerTest : public IdentServerTest {
 protected:
  void SetUp() override {
    IdentServerTest::SetUp();
    szUser = "Bob Example";
    szEmail = "bob@example.org";
    szNickName = {"bob", "bob_"};
    szHostName = "127.0.0.1";
    InitializedWS = true;
  }
  void TearDown() override {
    InitializedWS = false;
    IdentServerTest::TearDown();
  }
  bool listenOn113() {
    iport = 113;
    // The smoke test of the real program may hold it for a whole logon.
    for (int i = 0; i < 600; ++i) {
      IListen();
      if (ILSocket != NoSocket) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Logs on to port: the welcome names us as the server knows us.
  void logon(int port) {
    Port = port;
    const int welcomed = count("Welcome to the");
    DoInitConnect(1);
    EXPECT_TRUE(runUntil([&] { return count("Welcome to the") > welcomed; }, 15000));
    DoDisconnect();
  }
};

TEST_F(IdentSeenByServerTest, NgircdAndInspircdSeeTheUserId) {
  if (::geteuid() != 0) GTEST_SKIP() << "port 113 needs root";
  if (!listenOn113()) GTEST_SKIP() << "port 113 stayed held by another program";
  {
    Ngircd ircd;
    ircd.ident = true;
    if (!ircd.start()) GTEST_SKIP() << ircd.error();
    logon(ircd.port());
    EXPECT_EQ(count("bob!quibuser@localhost"), 1);
  }
  {
    Inspircd ircd;
    ircd.ident = true;
    if (!ircd.start()) GTEST_SKIP() << ircd.error();
    logon(ircd.port());
    EXPECT_EQ(count("bob!quibuser@127.0.0.1"), 1);
  }
}

}  // namespace
}  // namespace quib::test
