#include "support/serverfixture.h"

#include <algorithm>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/window.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "support/framedriver.h"
#include "support/resetprogram.h"

namespace quib::test {

void ServerTest::SetUp() {
  QuibTest::SetUp();
  status = makeStatus();
  InitializedWS = true;
  identity("alice", "Alice Example", "alice@example.org");
  szHostName = "127.0.0.1";
}

void ServerTest::TearDown() {
  // The connection closes before the server goes, so nothing waits on it.
  resetProgram();
  InitializedWS = false;
  QuibTest::TearDown();
}

void ServerTest::identity(const std::string& nick, const std::string& user,
                          const std::string& email) {
  szUser = user;
  szEmail = email;
  szNickName = {nick, nick + "_"};
}

bool ServerTest::startNgircd(const std::string& extraGlobal) {
  if (!ircd.start(extraGlobal)) return false;
  Port = ircd.port();
  return true;
}

void ServerTest::pumpFrame() { test::pumpFrame(win); }

bool ServerTest::runUntil(const std::function<bool()>& done, int timeoutMs) {
  return test::runUntil(win, loop, done, timeoutMs);
}

bool ServerTest::logOn(const std::string& channel) {
  joinstr = channel;
  DoInitConnect(1);
  return runUntil([&] {
    const WindowRecord* rec = channelWindow(channel);
    return rec && rec->modeQuery == 0;
  });
}

bool ServerTest::onChannel(IrcClient& client, const std::string& nick, const std::string& channel) {
  if (!client.connect(ircd.port()) || !client.logon(nick)) return false;
  client.send("JOIN " + channel);
  return !client.waitForText(" 366 " + nick + " " + channel + " ").empty();
}

bool ServerTest::syncWithServer() {
  const int before = count(status, "*** PONG from ");
  Sendline("PING :sync\n", 0);
  return runUntil([&] { return count(status, "*** PONG from ") > before; });
}

int ServerTest::count(Hwnd window, const std::string& part) const {
  const auto all = lines(window);
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& l) {
    return l.find(part) != std::string::npos;
  }));
}

}  // namespace quib::test
