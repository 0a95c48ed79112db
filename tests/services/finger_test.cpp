// The finger client and server: the reply shown line by line, the query
// each sends, against Debian's finger client and fingerd, and against peers
// that send too much, too little or never stop.
#include <arpa/inet.h>
#include <fmt/printf.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "net/socket.h"
#include "services/finger.h"
#include "services/fingerd.h"
#include "support/fixture.h"
#include "support/framedriver.h"
#include "support/pollloop.h"

namespace quib::test {
namespace {

constexpr std::uint32_t kHere = 0x7F000001;

int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(kHere);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

bool waitPort(int port, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(kHere);
    const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    if (up) return true;
    ::usleep(10000);
  }
  return false;
}

// A program run beside the test, stopped with SIGTERM at the end.
class Child {
 public:
  explicit Child(std::vector<std::string> argv) {
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
  }
  ~Child() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// Runs a command to its end; answers what it printed.
std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(FingerQuery, NamesTheSectionTheQueryLineAsksFor) {
  struct Case {
    std::string query;
    std::string section;
  };
  const Case cases[] = {
      {"root\r\n", "[root]"},
      {"ROBERT\r\n", "[ROBERT]"},
      {"robert\n", "[robert]"},  // ended by LF alone
      {"robert\rjunk\n", "[robert]"},
      {"\r\n", "[default]"},
      {"\n", "[default]"},
      {"/W robert\r\n", "[robert]"},  // the long form
      {"/W \r\n", "[default]"},
      {"/Wendy\r\n", "[/Wendy]"},
      {"bob  \r\n", "[bob]"},
      {std::string(300, 'u'), "[" + std::string(kFingerQueryMax, 'u') + "]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(fingersection(c.query), c.section);
  }
  EXPECT_TRUE(opensSection("[Robert] the boss", "[robert]"));
  EXPECT_FALSE(opensSection(" [robert]", "[robert]"));
}

class FingerTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    status = makeStatus();
  }
  void TearDown() override {
    resetFinger();
    fiwerr(0);
    QuibTest::TearDown();
  }
  bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return test::runUntil(win, loop, done, timeoutMs);
  }
  // The lines printed into a window, each as one piece however it wraps.
  std::vector<std::string> printed(Hwnd w) const {
    std::vector<std::string> out;
    std::uint64_t last = 0;
    if (const WindowRecord* rec = findhwnd(w))
      for (const LineNode& n : rec->buffer) {
        if (!out.empty() && n.lineNo == last)
          out.back() += n.text;
        else
          out.push_back(n.text);
        last = n.lineNo;
      }
    return out;
  }
  std::vector<std::string> fingerLines() const { return printed(fingerwin); }
  bool shown(const std::string& part, Hwnd w = 0) const {
    const auto all = printed(w ? w : fingerwin);
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  bool ended() const { return !InFinger(); }

  Hwnd status = 0;
  PollLoop loop;
};

TEST_F(FingerTest, ShowsEachLineAsTheWindowShouldHoldIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> shown;  // after the reply ends
  };
  const std::string long1000(1000, 'x');
  const Case cases[] = {
      {"CR LF and bare LF", "Login: root\r\nShell: /bin/bash\n", {"Login: root", "Shell: /bin/bash"}},
      {"an empty line is one blank", "a\r\n\r\nb\n", {"a", " ", "b"}},
      {"tabs to the next multiple of 8", "ab\tc\t\td\n", {"ab      c               d"}},
      {"a tab on a tab stop is 8 blanks", "12345678\tx\n", {"12345678        x"}},
      {"a last line without a line end", "one\r\ntwo", {"one", "two"}},
      {"only text, no line end at all", "just this", {"just this"}},
      {"a stray CR", "a\rb\n", {"ab"}},
      {"1000 characters", long1000 + "\n",
       {std::string(kFingerLineMax, 'x'), std::string(1000 - kFingerLineMax, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (fingerwin) closewindow(fingerwin);
    const Hwnd w = MakeNewWindow("Finger Window");
    fingerBytes(w, c.bytes);
    fingerFlush(w);
    EXPECT_EQ(printed(w), c.shown);
  }
}

// A finger server that plays what the test gives it, raw.
class RawFingerServer {
 public:
  RawFingerServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kHere);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 5);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~RawFingerServer() {
    if (peer_ >= 0) ::close(peer_);
    ::close(listen_);
  }
  // Accepts, reads the query, sends the reply as the peer takes it, and
  // closes after it when asked to. Call it from the test's loop.
  void step() {
    if (peer_ < 0) {
      peer_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK);
      if (peer_ < 0) return;
    }
    char buf[512];
    const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
    if (n > 0) query.append(buf, static_cast<std::size_t>(n));
    while (sent_ < reply.size()) {
      const ssize_t s = ::send(peer_, reply.data() + sent_, reply.size() - sent_, MSG_NOSIGNAL);
      if (s <= 0) break;
      sent_ += static_cast<std::size_t>(s);
    }
    if (sent_ == reply.size() && closeAfter && !closed_) {
      ::shutdown(peer_, SHUT_WR);
      closed_ = true;
    }
  }
  int port = 0;
  std::string query;
  std::string reply;
  bool closeAfter = true;

 private:
  int listen_ = -1, peer_ = -1;
  std::size_t sent_ = 0;
  bool closed_ = false;
};

TEST_F(FingerTest, AsksDebiansFingerdAndShowsItsReply) {
  const int port = freePort();
  Child socat({"socat", fmt::sprintf("TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork", port),
               "EXEC:/usr/sbin/in.fingerd"});
  ASSERT_TRUE(waitPort(port, 3000)) << "socat and fingerd (packages socat, fingerd)";
  fingerClientPort = port;

  dofinger("root@127.0.0.1", false);
  ASSERT_NE(fingerwin, 0);
  EXPECT_EQ(win.menuText[cmd::Finger], "Cancel Fin&ger");
  ASSERT_TRUE(runUntil([&] { return ended(); }));
  EXPECT_EQ(win.menuText[cmd::Finger], "Fin&ger...");
  const auto got = fingerLines();
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], "Trying 127.0.0.1");
  EXPECT_EQ(got[1], "Attempting to finger root@127.0.0.1");
  EXPECT_TRUE(shown("Login: root"));
  EXPECT_TRUE(shown("Directory: /root"));
  // Its tabs became blanks; no CR is left.
  for (const std::string& l : got) {
    EXPECT_EQ(l.find('\t'), std::string::npos) << l;
    EXPECT_EQ(l.find('\r'), std::string::npos) << l;
  }
  EXPECT_EQ(got.back(), "End of finger session");

  // The host alone, in the same window after a blank line.
  const std::size_t before = fingerLines().size();
  dofinger("@127.0.0.1", false);
  ASSERT_TRUE(runUntil([&] { return ended(); }));
  const auto again = fingerLines();
  ASSERT_GT(again.size(), before + 3);
  EXPECT_EQ(again[before], " ");
  EXPECT_EQ(again[before + 2], "Attempting to finger @127.0.0.1");
  EXPECT_TRUE(shown("No one logged on"));
  // The history, most recent first, equal entries once.
  dofinger("ROOT@127.0.0.1", false);
  ASSERT_TRUE(runUntil([&] { return ended(); }));
  std::vector<std::string> history;
  for (const LineNode& n : szfinger) history.push_back(n.text);
  EXPECT_EQ(history, (std::vector<std::string>{"ROOT@127.0.0.1", "@127.0.0.1"}));
  EXPECT_NE(readFile("quib.ini").find("n0=ROOT@127.0.0.1"), std::string::npos);
}

TEST_F(FingerTest, SendsTheQueryLineForAUserAHostOrAKnownNick) {
  opt.mil = 1;
  addnick("bob", "~robert@127.0.0.1", false);
  struct Case {
    const char* typed;
    const char* query;
    const char* attempt;
  };
  const Case cases[] = {
      {"alice@127.0.0.1", "alice\r\n", "Attempting to finger alice@127.0.0.1"},
      {"@127.0.0.1", "\r\n", "Attempting to finger @127.0.0.1"},
      {"127.0.0.1", "\r\n", "Attempting to finger @127.0.0.1"},
      // A nick's user without its tilde, at the nick's host.
      {"bob", "robert\r\n", "Attempting to finger robert@127.0.0.1"},
      {"@bob", "\r\n", "Attempting to finger @127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RawFingerServer server;
    server.reply = "ok\r\n";
    fingerClientPort = server.port;
    dofinger(c.typed, false);
    ASSERT_TRUE(runUntil([&] {
      server.step();
      return ended();
    }));
    EXPECT_EQ(server.query, c.query);
    EXPECT_TRUE(shown(c.attempt));
    EXPECT_TRUE(shown("End of finger session"));
  }
}

TEST_F(FingerTest, RepliesThatNeverEndOrNeverStopAreBounded) {
  struct Case {
    const char* name;
    std::string reply;
    bool closeAfter;
    int ticks;  // seconds of the main timer that pass
    std::string last;
    std::string seen;  // a line shown before the last
  };
  const Case cases[] = {
      {"no line end, then closed", "a whole reply without a line end", true, 0,
       "End of finger session", "a whole reply without a line end"},
      {"10 MB without a line end", std::string(10 * 1024 * 1024, 'y'), true, 0,
       "Finger reply longer than 1024 KB: the rest is not shown", std::string(kFingerLineMax, 'y')},
      {"a server that never closes", "partial\r\nand a half", false, kFingerTimeout,
       "No end of the finger reply after 60 seconds", "and a half"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (fingerwin) closewindow(fingerwin);
    RawFingerServer server;
    server.reply = c.reply;
    server.closeAfter = c.closeAfter;
    fingerClientPort = server.port;
    dofinger("someone@127.0.0.1", false);
    ASSERT_TRUE(runUntil(
        [&] {
          server.step();
          return ended() || (!c.closeAfter && shown("partial"));
        },
        20000));
    for (int second = 0; second < c.ticks; ++second) {
      EXPECT_TRUE(InFinger());
      tickFinger();
    }
    ASSERT_TRUE(ended());
    const auto got = fingerLines();
    EXPECT_EQ(got.back(), c.last);
    EXPECT_TRUE(shown(c.seen));
    for (const std::string& l : got) EXPECT_LE(l.size(), kFingerLineMax);
  }
}

TEST_F(FingerTest, FailuresEndTheQueryWithTheirMessage) {
  // Nobody listens there.
  fingerClientPort = freePort();
  dofinger("x@127.0.0.1", false);
  ASSERT_TRUE(runUntil([&] { return ended(); }));
  EXPECT_EQ(fingerLines().back(), "Unable to connect to specified address");
  dofinger("x@name.invalid", false);
  ASSERT_TRUE(runUntil([&] { return ended(); }, 15000));
  EXPECT_EQ(fingerLines().back(), "Unable to resolve specified address");
  // A nick without a connection to ask about it.
  dofinger("carol", false);
  EXPECT_TRUE(shown("*** Not connected to server", status));
  // Cancelling from the menu, and closing the window, end a query.
  RawFingerServer silent;
  silent.closeAfter = false;
  fingerClientPort = silent.port;
  dofinger("x@127.0.0.1", false);
  ASSERT_TRUE(runUntil([&] {
    silent.step();
    return shown("Attempting to finger x@127.0.0.1");
  }));
  CommandHandler(cmd::Finger);
  EXPECT_TRUE(ended());
  EXPECT_EQ(fingerLines().back(), "Finger Cancelled");
  dofinger("x@127.0.0.1", false);
  ASSERT_TRUE(InFinger());
  closewindow(fingerwin);
  EXPECT_TRUE(ended());
  EXPECT_EQ(FSock, NoSocket);
}

TEST_F(FingerTest, TheDialogProposesTheHistoryAndCanEmptyIt) {
  szfinger.aline("bob@example.org", false, 0);
  szfinger.aline("@example.org", false, 0);
  fingerClientPort = freePort();
  win.textAnswers.push_back(std::string("x@127.0.0.1"));
  CommandHandler(cmd::Finger);
  EXPECT_EQ(win.historyShown, (std::vector<std::string>{"bob@example.org", "@example.org"}));
  ASSERT_TRUE(runUntil([&] { return ended(); }));
  EXPECT_TRUE(shown("Trying 127.0.0.1"));
  win.clearHistory = true;
  CommandHandler(cmd::Finger);  // cancelled, with the history emptied
  EXPECT_TRUE(szfinger.empty());
  EXPECT_EQ(readFile("quib.ini").find("n0="), std::string::npos);
}

// The window's menu: the dialog and the first five addresses, or only the
// cancel while a query runs.
TEST_F(FingerTest, TheWindowsMenuFingersAnAddressOfTheHistory) {
  for (const char* a : {"a@x", "b@x", "c@127.0.0.1", "d@x", "e@x", "f@x"})
    szfinger.aline(a, false, 0);
  MakeNewWindow("Finger Window");
  ASSERT_TRUE(fingerwin);
  RawFingerServer server;
  server.reply = "ok\r\n";
  fingerClientPort = server.port;
  win.menuChoices = {3634};
  ChildRightClick(fingerwin, false);
  ASSERT_EQ(win.popups.size(), 1u);
  std::vector<std::string> texts;
  for (const MenuItem& item : win.popups.back()) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Fin&ger...", "a@x", "b@x", "c@127.0.0.1", "d@x",
                                             "e@x"}));
  ASSERT_TRUE(InFinger());
  ChildRightClick(fingerwin, false);
  ASSERT_EQ(win.popups.size(), 2u);
  ASSERT_EQ(win.popups.back().size(), 1u);
  EXPECT_EQ(win.popups.back().front().text, "Cancel Fin&ger");
  ASSERT_TRUE(runUntil([&] {
    server.step();
    return ended();
  }));
  EXPECT_EQ(server.query, "c\r\n");
}

// The server side: a fresh finger file, the server on a port of its own.
class FingerServerTest : public FingerTest {
 protected:
  void SetUp() override {
    FingerTest::SetUp();
    writeFile("finger.txt",
              "[default]\nNobody by that name here.\n"
              "[robert]\nRobert, the boss.\n\tIn on Mondays.\r\n"
              "[alice]\nAlice.\n");
    szFFile = path("finger.txt");
    opt.fident = 1;
  }
  int listen(int port) {
    fingerServerPort = port;
    fIListen();
    return fILSocket == NoSocket ? -1 : netBoundPort(fILSocket);
  }
  // Runs a query client beside the loop; answers what it printed.
  std::string ask(const std::string& command) {
    auto client = std::async(std::launch::async, [command] { return output(command); });
    runUntil([&] {
      return client.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }, 10000);
    return client.get();
  }
  std::string nc(int port, const std::string& bytes) {
    return ask(fmt::sprintf("printf '%s' | nc -N -w 5 127.0.0.1 %d", bytes, port));
  }
};

TEST_F(FingerServerTest, AnswersEachQueryWithItsSection) {
  const int port = listen(freePort());
  ASSERT_GT(port, 0);
  struct Case {
    const char* query;
    const char* answer;
  };
  const Case cases[] = {
      {"robert\\r\\n", "Robert, the boss.\r\n\tIn on Mondays.\r\n"},
      {"ROBERT\\r\\n", "Robert, the boss.\r\n\tIn on Mondays.\r\n"},
      {"robert\\n", "Robert, the boss.\r\n\tIn on Mondays.\r\n"},  // LF alone ends it too
      {"alice\\r\\n", "Alice.\r\n"},
      {"nobody\\r\\n", "Nobody by that name here.\r\n"},
      {"\\r\\n", "Nobody by that name here.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(nc(port, c.query), c.answer);
  }
  EXPECT_TRUE(shown("* Finger server query [robert] by 127.0.0.1", status));
  EXPECT_TRUE(shown("* Finger server query [default] by 127.0.0.1", status));

  // Without a [default] section, and without the file.
  writeFile("finger.txt", "[alice]\nAlice.\n");
  EXPECT_EQ(nc(port, "nobody\\r\\n"), "No such user!\r\n");
  szFFile = path("missing.txt");
  const int beeps = win.beeps;
  EXPECT_EQ(nc(port, "alice\\r\\n"), "Error accessing finger file!\r\n");
  EXPECT_EQ(win.beeps, beeps + 1);
  EXPECT_TRUE(shown(" (unable to open " + szFFile + ")", status));
}

TEST_F(FingerServerTest, ServesOneAtATimeAndDropsASilentPeer) {
  const int port = listen(freePort());
  ASSERT_GT(port, 0);
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(kHere);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_TRUE(runUntil([] { return fICSocket != NoSocket; }));
  auto waiting = std::async(std::launch::async, [port] {
    return output(fmt::sprintf("printf 'alice\\r\\n' | nc -N -w 5 127.0.0.1 %d", port));
  });
  loop.runFor(200);
  EXPECT_NE(waiting.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  for (int second = 0; second < kFingerdIdle; ++second) tickFingerd();
  ASSERT_TRUE(runUntil([&] {
    return waiting.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }));
  EXPECT_EQ(waiting.get(), "Alice.\r\n");
  char byte;
  EXPECT_EQ(::recv(silent, &byte, 1, 0), 0);  // dropped without an answer
  ::close(silent);
  // A query longer than the limit without a line end is cut and answered.
  EXPECT_EQ(nc(port, std::string(5000, 'q')), "Nobody by that name here.\r\n");
}

// Debian's finger client asks on port 79 only, so this runs where that port
// can be had (as root, with nothing else on it).
TEST_F(FingerServerTest, DebiansFingerClientReadsTheAnswer) {
  if (listen(79) != 79) GTEST_SKIP() << "port 79 is not free to this user";
  // It prints the reply with the CRs taken out (its "[host]" line goes to
  // the error output).
  EXPECT_EQ(ask("finger robert@127.0.0.1 2>/dev/null"), "Robert, the boss.\n\tIn on Mondays.\n");
  EXPECT_EQ(ask("finger -l alice@127.0.0.1 2>/dev/null"), "Alice.\n");
  EXPECT_EQ(ask("finger @127.0.0.1 2>/dev/null"), "Nobody by that name here.\n");
  // The finger window reads the same answer from the same server.
  fingerClientPort = 79;
  dofinger("robert@127.0.0.1", false);
  ASSERT_TRUE(runUntil([&] { return ended(); }));
  EXPECT_TRUE(shown("Robert, the boss."));
  EXPECT_TRUE(shown("        In on Mondays."));
}

}  // namespace
}  // namespace quib::test
