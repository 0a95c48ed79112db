// The SOCKS 4 client: the request's bytes, every reply, proxies that
// misbehave, and the real dante in front of a real ngircd.
#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/printf.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/setup.h"
#include "net/socket.h"
#include "net/socks.h"
#include "support/fixture.h"
#include "support/framedriver.h"
#include "support/ircserver.h"
#include "support/pollloop.h"
#include "support/tempdir.h"

// Checks the SOCKS 4 client at three levels: the request and reply functions alone, whole
// connection attempts against a scripted proxy, and a real proxy in front of a real IRC server.
// The connection tests set global settings, point SOCKS_PORT at a proxy, call DoInitConnect and
// pump the loop until the globals or the status window show the outcome. The scripted proxy runs
// on its own thread, so what it received is read under a lock. The environment declared here is
// handed on to the spawned danted.
extern char** environ;

namespace quib::test {
namespace {

using namespace std::string_literals;

TEST(SocksRequest, IsTheConnectRequestByteForByte) {
  struct Case {
    std::uint32_t address;
    std::uint16_t port;
    const char* userid;
    // A std::string rather than a char pointer, because the request contains NUL bytes that would
    // cut it short.
    std::string bytes;
  };
  // Port and address go out high byte first: 6667 is 0x1A0B and becomes 1A 0B. The literals are
  // split before the user id because a hex escape takes every hex digit that follows, and the b of
  // bob is one.
  const Case cases[] = {
      {0x7F000001, 6667, "", "\x04\x01\x1A\x0B\x7F\x00\x00\x01\x00"s},
      {0xC0A80A01, 1, "bob", "\x04\x01\x00\x01\xC0\xA8\x0A\x01" "bob\x00"s},
      {0xFFFFFFFF, 65535, "a b", "\x04\x01\xFF\xFF\xFF\xFF\xFF\xFF" "a b\x00"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userid);
    EXPECT_EQ(BuildCRP(c.address, c.port, c.userid), c.bytes);
  }
  // Version, command, two port bytes, four address bytes and the closing NUL make nine; an empty
  // user id still needs its NUL.
  EXPECT_EQ(BuildCRP(0x7F000001, 6667, "").size(), 9u);
}

TEST(SocksReply, EachStatusHasItsMessage) {
  struct Case {
    std::string reply;
    // Empty means the proxy granted the request.
    std::optional<std::string> refusal;
  };
  // The second byte decides. The first may be 0 or 4, and the port and address in a grant are not
  // held against it. The last case is a lone 0x5A, which is in the first position and so is no
  // status at all.
  const Case cases[] = {
      {"\x00\x5A\x00\x00\x00\x00\x00\x00"s, std::nullopt},
      {"\x04\x5A\x1A\x0B\x7F\x00\x00\x01"s, std::nullopt},
      {"\x00\x5B\x00\x00\x00\x00\x00\x00"s, "*** SOCKS: Rejected/Failed"},
      {"\x00\x5C\x00\x00\x00\x00\x00\x00"s, "*** SOCKS: No Identd"},
      {"\x00\x5D\x00\x00\x00\x00\x00\x00"s, "*** SOCKS: UserID is bad"},
      {"\x00\x00\x00\x00\x00\x00\x00\x00"s, "*** Invalid SOCKS reply"},
      {"\x00\x59\x00\x00\x00\x00\x00\x00"s, "*** Invalid SOCKS reply"},
      {"\x00\xFF\x00\x00\x00\x00\x00\x00"s, "*** Invalid SOCKS reply"},
      {"\x5A"s, "*** Invalid SOCKS reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.reply));
    EXPECT_EQ(socksRefusal(c.reply), c.refusal);
  }
}

// A proxy that plays a script: it reads the request (up to its NUL), then
// sends each piece after a pause, and then closes, holds, or plays a server
// that welcomes the logon.
class ScriptedProxy {
 public:
  // Hold leaves the connection open after the script, so a test using it shows that the client
  // ends the attempt by itself and does not lean on the proxy's close.
  enum class Then { Close, Hold, Welcome };
  // The socket is bound to port 0 and already listening before the thread starts. The port is
  // therefore known when the constructor returns, and a client may connect before run() gets to
  // its accept.
  ScriptedProxy(std::vector<std::string> pieces, Then then)
      : pieces_(std::move(pieces)), then_(then) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  // The flag is set before the join, and run() looks at it between its short polls. The listener
  // is closed after the join, so the thread never polls a number that has been given to something
  // else.
  ~ScriptedProxy() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }
  // Returns a copy made under the lock, since the proxy's thread may still be appending.
  std::string request() {
    std::lock_guard<std::mutex> hold(lock_);
    return request_;
  }
  // Whatever the client sent once its request was complete, which for a granted connection is the
  // logon.
  std::string afterReply() {
    std::lock_guard<std::mutex> hold(lock_);
    return after_;
  }

 private:
  // Reads into *into until pred holds, the peer closes or the test ends.
  bool readUntil(int fd, std::string* into, const std::function<bool()>& pred) {
    // The predicate is called without the lock held, because the callers' predicates take it
    // themselves and a std::mutex must not be locked twice by one thread.
    while (!stop_ && !pred()) {
      pollfd p{fd, POLLIN, 0};
      // A timeout just goes round again, so that stop_ is noticed within about 50 ms.
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[512];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      std::lock_guard<std::mutex> hold(lock_);
      into->append(buf, static_cast<std::size_t>(n));
    }
    // Stopping early also ends the loop, so the condition is asked once more instead of being
    // taken as met.
    return pred();
  }
  void run() {
    pollfd p{listener_, POLLIN, 0};
    while (!stop_ && ::poll(&p, 1, 50) <= 0) {
    }
    if (stop_) return;
    // One connection is served per proxy object; a second attempt needs a new one.
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    const auto locked = [this](const std::string& s, auto test) {
      std::lock_guard<std::mutex> hold(lock_);
      return test(s);
    };
    readUntil(fd, &request_, [&] {
      return locked(request_, [](const std::string& s) {
        return s.size() > 8 && s.find('\0', 8) != std::string::npos;
      });
    });
    for (const std::string& piece : pieces_) {
      ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
      // The pause keeps TCP from merging the pieces into one receive. It also follows the last
      // piece, so the client can read that before the close.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    if (then_ == Then::Welcome) {
      // USER is the later of the two logon lines, so the welcome is not sent before the client has
      // begun it.
      readUntil(fd, &after_, [&] {
        return locked(after_, [](const std::string& s) { return s.find("USER ") != s.npos; });
      });
      const std::string welcome = ":proxied.test 001 bob :Welcome to the proxied network bob\r\n";
      ::send(fd, welcome.data(), welcome.size(), MSG_NOSIGNAL);
    }
    // The predicate never holds, so this keeps reading until the client closes or the test ends.
    if (then_ != Then::Close) readUntil(fd, &after_, [] { return false; });
    ::close(fd);
  }

  std::vector<std::string> pieces_;
  Then then_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the test's thread sets it while the proxy's thread reads it without the lock.
  std::atomic<bool> stop_{false};
  // Guards request_ and after_, which the proxy's thread fills while the test reads them.
  std::mutex lock_;
  std::string request_, after_;
  std::thread thread_;
};

class SocksConnectTest : public QuibTest {
 protected:
  // The connection state is global, so it is reset before the settings are filled in. SOCKS_HOST
  // is removed because a value from the developer's shell would step in when a test clears
  // szSOCKShn.
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    status = makeStatus();
    InitializedWS = true;
    szUser = "Bob Example";
    szEmail = "bob@example.org";
    szNickName = {"bob", "bob_"};
    szHostName = "127.0.0.1";
    Port = 6667;
    ufw = true;
    szSOCKShn = "127.0.0.1";
    szSOCKSuid = "bobuid";
    ::unsetenv("SOCKS_HOST");
  }
  void TearDown() override {
    resetConnection();
    InitializedWS = false;
    QuibTest::TearDown();
  }
  bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    // The qualifier is needed: this member hides the namespace function of the same name.
    return test::runUntil(win, loop, done, timeoutMs);
  }
  // Counts lines, not occurrences, over everything the status window has shown so far.
  int count(const std::string& part) const {
    const auto all = lines(status);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const std::string& line : lines(status))
      if (line.rfind("*** ", 0) == 0) out.push_back(line);
    return out;
  }
  // True before an attempt as well as after a failed one, so the tests ask it after DoInitConnect
  // and then check the message too.
  bool idle() const { return !Connecting && !Connected; }

  Hwnd status = 0;
  PollLoop loop;
};

// The s suffix matters: the reply starts with a NUL, and as a plain C string it would be empty.
const std::string kGrant = "\x00\x5A\x00\x00\x00\x00\x00\x00"s;

TEST_F(SocksConnectTest, EveryWayAProxyCanFailHasItsMessage) {
  using Then = ScriptedProxy::Then;
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    Then then;
    const char* message;
  };
  // The last two cases differ on purpose. Two bytes are enough to recognise a refusal, but a grant
  // cut off after its status byte is not accepted.
  const Case cases[] = {
      {"closes at once", {}, Then::Close, "*** Socket closed by SOCKS host"},
      {"one byte, then closes", {"\x00"s}, Then::Close, "*** Invalid SOCKS reply"},
      {"garbage", {"garbage!"}, Then::Close, "*** Invalid SOCKS reply"},
      {"garbage, then holds", {"\x00\x07garbage"s}, Then::Hold, "*** Invalid SOCKS reply"},
      {"rejected", {"\x00\x5B\x00\x00\x00\x00\x00\x00"s}, Then::Hold,
       "*** SOCKS: Rejected/Failed"},
      {"no identd", {"\x00\x5C\x00\x00\x00\x00\x00\x00"s}, Then::Hold, "*** SOCKS: No Identd"},
      {"user id bad", {"\x00\x5D\x00\x00\x00\x00\x00\x00"s}, Then::Hold,
       "*** SOCKS: UserID is bad"},
      {"rejected in two bytes, then closes", {"\x00\x5B"s}, Then::Close,
       "*** SOCKS: Rejected/Failed"},
      {"granted in two bytes, then closes", {"\x00\x5A"s}, Then::Close,
       "*** Invalid SOCKS reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedProxy proxy(c.pieces, c.then);
    SOCKS_PORT = proxy.port();
    // The window is kept across the cases and several share a message, so each case checks for one
    // more than before.
    const int before = count(c.message);
    DoInitConnect(1);
    ASSERT_TRUE(runUntil([&] { return idle(); })) << ::testing::PrintToString(notices());
    EXPECT_EQ(count(c.message), before + 1) << ::testing::PrintToString(notices());
    EXPECT_EQ(count("access granted"), 0);
    EXPECT_EQ(proxy.request(), "\x04\x01\x1A\x0B\x7F\x00\x00\x01" "bobuid\x00"s);
    // Both socket variables must be cleared after every kind of failure, or the next case would
    // start with a leftover.
    EXPECT_EQ(nSocket, NoSocket);
    EXPECT_EQ(Sock, NoSocket);
  }
}

// A reply may come in pieces; what follows it is the server's.
TEST_F(SocksConnectTest, AGrantInPiecesHandsTheConnectionToTheLogon) {
  // The reply is cut into 1, 4 and 3 bytes, so the first piece ends before the status byte and the
  // second still leaves the reply incomplete.
  ScriptedProxy proxy({kGrant.substr(0, 1), kGrant.substr(1, 4), kGrant.substr(5)},
                      ScriptedProxy::Then::Welcome);
  SOCKS_PORT = proxy.port();
  szSOCKSuid.clear();
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return count("Welcome to the proxied network") == 1; }))
      << ::testing::PrintToString(notices());
  EXPECT_TRUE(Connected);
  EXPECT_EQ(count("*** SOCKS access granted, connecting..."), 1);
  EXPECT_EQ(proxy.request(), "\x04\x01\x1A\x0B\x7F\x00\x00\x01\x00"s);
  const std::string logon = proxy.afterReply();
  // The logon must be the very first thing after the request, with nothing in front of NICK.
  EXPECT_EQ(logon.rfind("NICK bob\r\nUSER bob ", 0), 0u) << logon;
}

TEST_F(SocksConnectTest, AProxyThatNeverAnswersTimesOut) {
  ScriptedProxy proxy({}, ScriptedProxy::Then::Hold);
  SOCKS_PORT = proxy.port();
  // The limit is counted in ticks, and the test calls socksTick itself instead of waiting: two
  // ticks leave the attempt running and the third ends it.
  opt.rtod = 3;
  DoInitConnect(1);
  // Waits until the request has reached the proxy, so the ticks fall in the wait for the reply and
  // not in the connect.
  ASSERT_TRUE(runUntil([&] { return socksTimer > 0 && !proxy.request().empty(); }));
  for (int second = 1; second < 3; ++second) socksTick();
  loop.runFor(20);
  EXPECT_TRUE(Connecting);
  socksTick();
  EXPECT_TRUE(idle());
  EXPECT_EQ(count("*** Connection attempt timed out..."), 1);
}

TEST_F(SocksConnectTest, WithoutAProxyHostTheFirewallSetupIsShown) {
  szSOCKShn.clear();
  // Starts on a different page, so that the switch to FirewallPage can be seen.
  setuptab = ServersPage;
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return idle(); }));
  EXPECT_EQ(count("*** Unable to find SOCKS host"), 1);
  EXPECT_EQ(win.menuText[cmd::Connect], "&Connect");
  EXPECT_EQ(setuptab, FirewallPage);

  // The environment names one when the settings do not.
  ScriptedProxy proxy({"\x00\x5B\x00\x00\x00\x00\x00\x00"s}, ScriptedProxy::Then::Hold);
  SOCKS_PORT = proxy.port();
  ::setenv("SOCKS_HOST", "127.0.0.1", 1);
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return idle() && count("Rejected/Failed") == 1; }));
  ::unsetenv("SOCKS_HOST");
  // Still the one from the first half: the name from the environment was used.
  EXPECT_EQ(count("*** Unable to find SOCKS host"), 1);
}

TEST_F(SocksConnectTest, AProxyThatIsNotThereOrCannotBeFoundSaysSo) {
  // Nothing listens on a free port, so the connect is refused.
  SOCKS_PORT = freePort();
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return idle(); }));
  EXPECT_EQ(count("*** Unable to connect to SOCKS host"), 1);

  // The invalid top-level domain is reserved and never resolves. The longer limit below allows for
  // a slow resolver.
  szSOCKShn = "no-such-proxy.invalid";
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return idle(); }, 15000));
  EXPECT_EQ(count("*** Unable to resolve SOCKS host"), 1);
}

// The real dante proxy in front of ngircd.
class Dante {
 public:
  ~Dante() {
    // Without this check a failed start would call kill with -1, which signals every process the
    // user is allowed to signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // A false return leaves the reason in error(), which the test uses to skip instead of failing.
  bool start() {
    if (::access("/usr/sbin/danted", X_OK) != 0) {
      error_ = "dante-server is not installed";
      return false;
    }
    std::ifstream in(std::string(QUIB_TEST_PEERS) + "/danted.conf");
    std::ostringstream text;
    text << in.rdbuf();
    port_ = freePort();
    // The pattern has to match the text in danted.conf exactly; if it did not, danted would keep
    // the port in the file and the wait below would run out.
    dir_.write("danted.conf", std::regex_replace(text.str(), std::regex("port = 11080"),
                                                 "port = " + std::to_string(port_)));
    // Named strings, because argv holds pointers into them that must stay valid until the spawn.
    const std::string conf = dir_.path("danted.conf"), pidfile = dir_.path("danted.pid"),
                      log = dir_.path("danted.log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error goes to a log file, which is quoted if danted never starts listening.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {"/usr/sbin/danted", "-f", conf.c_str(), "-p", pidfile.c_str(), "-N", "1",
                          nullptr};
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      error_ = "cannot start danted";
      // After a failed spawn the pid is unspecified, so it is put back to a value the destructor
      // ignores.
      pid_ = -1;
      return false;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Up to 300 tries with 10 ms between them, about three seconds. Each try uses a new socket,
    // because one whose connect failed cannot be relied on for another.
    for (int i = 0; i < 300; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(port_));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error_ = "danted did not listen: " + dir_.read("danted.log");
    return false;
  }
  int port() const { return port_; }
  const std::string& error() const { return error_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};

TEST_F(SocksConnectTest, ThroughDanteToNgircdAndBack) {
  Dante dante;
  // A machine without the real programs skips this test; the scripted cases still run there.
  if (!dante.start()) GTEST_SKIP() << dante.error();
  Ngircd ircd;
  if (!ircd.start()) GTEST_SKIP() << ircd.error();
  SOCKS_PORT = dante.port();
  Port = ircd.port();
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return count("Welcome to the Internet Relay Network") == 1; }))
      << ::testing::PrintToString(notices());
  EXPECT_EQ(count("*** SOCKS access granted, connecting..."), 1);

  IrcClient peer;
  ASSERT_TRUE(peer.connect(ircd.port()));
  ASSERT_TRUE(peer.logon("peer"));
  peer.send("JOIN #socks");
  ASSERT_FALSE(peer.waitForText("JOIN :#socks").empty());
  Sendline("JOIN #socks\n", 0);
  // Seeing bob's join proves that he is in the channel before either side speaks, so neither
  // message can be lost to a late join.
  ASSERT_FALSE(peer.waitForText(":bob!").empty());
  Sendline("PRIVMSG #socks :through the firewall\n", 0);
  EXPECT_FALSE(peer.waitForText("PRIVMSG #socks :through the firewall").empty());
  peer.send("PRIVMSG #socks :and back");
  EXPECT_TRUE(runUntil([&] {
    const WindowRecord* channel = exists("#socks");
    // The channel's window may not exist yet during the first rounds of the loop.
    if (!channel) return false;
    const auto shown = lines(channel->handle);
    return std::any_of(shown.begin(), shown.end(),
                       [](const std::string& l) { return l.find("and back") != l.npos; });
  }));
  // The working connection is ended first, so that the next attempt starts from idle.
  DoDisconnect();

  // A server port the proxy cannot reach is its refusal.
  Port = freePort();
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return idle(); }));
  EXPECT_EQ(count("*** SOCKS: Rejected/Failed"), 1);
}

}  // namespace
}  // namespace quib::test
