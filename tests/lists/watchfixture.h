#pragma once
// The program logged on to a real ngircd of the test's own as alice, with
// the test's clients as the other users, for the watch lists' tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/print.h"
#include "app/recentnicks.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "support/fixture.h"
#include "support/framedriver.h"
#include "support/ircserver.h"
#include "support/pollloop.h"

namespace quib::test {

class WatchServerTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    reset();
    makeStatus();
    InitializedWS = true;
    szUser = "Alice Example";
    szEmail = "alice@example.org";
    szNickName = {"alice", "alice_"};
    szHostName = "127.0.0.1";
    if (!ircd.start()) GTEST_SKIP() << ircd.error();
    Port = ircd.port();
  }
  void TearDown() override {
    reset();
    InitializedWS = false;
    QuibTest::TearDown();
  }
  static void reset() {
    resetConnection();
    resetNickLists();
    resetReplyGrouping();
    freeadl();
    nickln.freelines();
  }

  bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return test::runUntil(win, loop, done, timeoutMs);
  }
  // Connects; with a channel, waits until its window is open with its names
  // and modes in, else until the message of the day has ended.
  bool logOn(const std::string& channel = "") {
    joinstr = channel;
    DoInitConnect(1);
    if (channel.empty()) return runUntil([] { return connected() && !FirstMOTD; });
    return runUntil([&] {
      const WindowRecord* rec = channelWindow(channel);
      return rec && rec->modeQuery == 0;
    });
  }
  bool logOn(IrcClient& client, const std::string& nick) {
    return client.connect(ircd.port()) && client.logon(nick);
  }
  bool joined(IrcClient& client, const std::string& nick, const std::string& channel) {
    client.send("JOIN " + channel);
    return !client.waitForText(" 366 " + nick + " " + channel + " ").empty();
  }
  // What a client sent before this has reached us once the client's own
  // PING is answered and then ours.
  bool syncWith(IrcClient& client) {
    client.send("PING :after");
    if (client.waitForText(" PONG ").empty()) return false;
    return syncWithServer();
  }
  bool syncWithServer() {
    const int before = count(kStatusName, "*** PONG from ");
    Sendline("PING :sync\n", 0);
    return runUntil([&] { return count(kStatusName, "*** PONG from ") > before; });
  }

  std::vector<std::string> shown(const std::string& window) const {
    std::vector<std::string> out;
    if (const WindowRecord* rec = exists(window))
      for (const LineNode& n : rec->buffer)
        if (n.text != SP) out.push_back(n.text);
    return out;
  }
  int count(const std::string& window, const std::string& part) const {
    const auto all = shown(window);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& s) {
      return s.find(part) != std::string::npos;
    }));
  }
  bool waitShown(const std::string& window, const std::string& part) {
    return runUntil([&] { return count(window, part) > 0; });
  }

  PollLoop loop;
  Ngircd ircd;
};

}  // namespace quib::test
