#pragma once
// Server lines fed to the parser with a socket pair standing in for the
// server, so that whatever Sendline writes can be read back, and helpers to
// look at what was printed where.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/frame.h"
#include "app/print.h"
#include "app/recentnicks.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "support/fixture.h"

namespace quib::test {

using Lines = std::vector<std::string>;

// A printed display line: its text and colour.
struct Shown {
  std::string text;
  int colour;
  bool operator==(const Shown&) const = default;
};

inline void PrintTo(const Shown& s, std::ostream* os) {
  *os << '"' << s.text << "\" colour " << s.colour;
}

class LineTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    resetNickLists();
    resetReplyGrouping();
    freeadl();
    nickln.freelines();
    resetFrame();
    away = false;
    szNickName = {"me", ""};
    szCHN = "irc.test";
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    Sock = ends[0];
    server = ends[1];
    status = makeStatus();
  }
  void TearDown() override {
    resetConnection();
    if (server >= 0) ::close(server);
    resetNickLists();
    resetReplyGrouping();
    freeadl();
    nickln.freelines();
    QuibTest::TearDown();
  }

  void line(const std::string& text) { parseline(text); }

  // The lines sent to the server since the last call, without line ends.
  Lines sent() {
    char buffer[4096];
    long n;
    while ((n = ::read(server, buffer, sizeof buffer)) > 0)
      pending.append(buffer, static_cast<std::size_t>(n));
    Lines out;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      out.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
    return out;
  }

  // What a window shows, separators left out.
  Lines text(Hwnd w) const {
    Lines out;
    for (const std::string& l : lines(w))
      if (l != SP) out.push_back(l);
    return out;
  }
  Lines text(const WindowRecord* rec) const { return rec ? text(rec->handle) : Lines{}; }
  std::vector<Shown> shown(Hwnd w) const {
    std::vector<Shown> out;
    if (const WindowRecord* rec = findhwnd(w))
      for (const LineNode& n : rec->buffer)
        if (n.text != SP) out.push_back({n.text, n.value});
    return out;
  }
  std::string last(Hwnd w) const {
    const Lines t = text(w);
    return t.empty() ? "" : t.back();
  }

  WindowRecord* open(const std::string& name) { return findhwnd(MakeNewWindow(name)); }
  WindowRecord* channel(const std::string& name, const Lines& nicks) {
    WindowRecord* rec = open(name);
    EXPECT_NE(rec, nullptr);
    for (const std::string& n : nicks) user(n, rec, kNickSet, kStatusNormal);
    return rec;
  }
  void activate(const WindowRecord* rec) { CActive = rec ? rec->handle : 0; }
  // Empties the status window, so a case of a table starts from nothing.
  void clearStatus() {
    WindowRecord* rec = findhwnd(status);
    rec->buffer.freelines();
    SetupScroll(rec, 1);
    LWBlank = false;
  }

  Hwnd status = 0;
  int server = -1;
  std::string pending;
};

}  // namespace quib::test
