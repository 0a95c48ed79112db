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
#include "support/serverfixture.h"

namespace quib::test {

class WatchServerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (!startNgircd()) GTEST_SKIP() << ircd.error();
  }

  // Connects; with a channel, waits until its window is open with its names
  // and modes in, else until the message of the day has ended.
  bool logOn(const std::string& channel = "") {
    if (!channel.empty()) return ServerTest::logOn(channel);
    DoInitConnect(1);
    return runUntil([] { return connected() && !FirstMOTD; });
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
};

}  // namespace quib::test
