#pragma once
// The program logged on to a real ngircd as alice in #chan, with another
// client (WeeChat or irssi) there as the DCC peer; both reach the server at
// host (127.0.0.1 unless a test's fixture says "::1").

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/frame.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/transfer.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "net/connection.h"
#include "support/dccpeer.h"
#include "support/fixture.h"
#include "support/framedriver.h"
#include "support/ircserver.h"
#include "support/pollloop.h"

namespace quib::test {

class PeerTest : public QuibTest, public ::testing::WithParamInterface<DccPeer::Kind> {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    resetNickLists();
    resetReplyGrouping();
    status = makeStatus();
    InitializedWS = true;
    szUser = "Alice Example";
    szEmail = "alice@example.org";
    szNickName = {"alice", "alice_"};
    szHostName = host;
    ircd.ipv6 = host.find(':') != std::string::npos;
    if (!ircd.start()) GTEST_SKIP() << ircd.error();
    if (!peer.start(ircd.port(), "#chan", host)) {
      if (peer.error().find("not installed") != std::string::npos) GTEST_SKIP() << peer.error();
      FAIL() << peer.error();
    }
    Port = ircd.port();
    joinstr = "#chan";
    DoInitConnect(1);
    ASSERT_TRUE(runUntil([&] {
      const WindowRecord* rec = exists("#chan");
      return rec && rec->modeQuery == 0 && sip;
    }));
  }
  void TearDown() override {
    resetChats();
    resetSends();
    resetGets();
    resetConnection();
    resetNickLists();
    resetReplyGrouping();
    InitializedWS = false;
    peer.stop();
    QuibTest::TearDown();
  }

  bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    return test::runUntil(win, loop, done, timeoutMs);
  }
  // Whether a window of that name shows a line holding text.
  bool shows(const std::string& window, const std::string& text) {
    const WindowRecord* rec = exists(window);
    if (!rec) return false;
    for (const LineNode& n : rec->buffer)
      if (n.text.find(text) != std::string::npos) return true;
    return false;
  }
  bool waitShows(const std::string& window, const std::string& text) {
    return runUntil([&] { return shows(window, text); });
  }
  bool waitFor(const std::function<std::string()>& log, const std::string& text) {
    return runUntil([&] { return log().find(text) != std::string::npos; });
  }

  std::string host = "127.0.0.1";
  Hwnd status = 0;
  PollLoop loop;
  Ngircd ircd;
  DccPeer peer{GetParam(), GetParam() == DccPeer::Kind::WeeChat ? "wee" : "irs"};
};

inline std::string peerName(const ::testing::TestParamInfo<DccPeer::Kind>& info) {
  return info.param == DccPeer::Kind::WeeChat ? "WeeChat" : "irssi";
}

}  // namespace quib::test
