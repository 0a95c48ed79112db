#pragma once
// The program's DCC side with the server played by a socket pair and the
// peer by a RawPeer of the tests' own.

#include <chrono>
#include <functional>
#include <string>

#include "dcc/chat.h"
#include "dcc/rawpeer.h"
#include "dcc/transfer.h"
#include "dcc/wiring.h"
#include "irc/linefixture.h"
#include "support/pollloop.h"

namespace quib::test {

class RawTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    wireDcc();
    sip = 0x7F000001;
    szsip = "127.0.0.1";
    Connected = true;
  }
  void TearDown() override {
    resetChats();
    resetSends();
    resetGets();
    LineTest::TearDown();
  }
  // In short slices: the peer's side of the sockets is not in the loop, so
  // what it receives wakes nothing.
  bool runUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      loop.runOnce(5);
    }
    return true;
  }
  void request(const std::string& ctcp) { line(":bob!b@h PRIVMSG me :\x01" + ctcp + "\x01"); }
  // The port of the last offer the program sent.
  int offeredPort() {
    for (const std::string& l : sent()) offer = l;
    const std::size_t end = offer.rfind(' ');
    const std::size_t start = offer.rfind(' ', end - 1);
    // CHAT ends in the port, SEND in the size after it.
    const std::string word = offer.find("DCC CHAT ") != std::string::npos
                                 ? offer.substr(end + 1)
                                 : offer.substr(start + 1, end - start - 1);
    return std::atoi(word.c_str());
  }
  Lines chatText() { return text(exists("Chat with bob")); }

  PollLoop loop;
  std::string offer;
};

}  // namespace quib::test
