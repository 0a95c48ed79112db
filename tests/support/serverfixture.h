#pragma once
// A program that logs on to a real server of its own: the status window,
// the identity, a poll loop that stands in for the frame's socket events,
// and the waits the server tests share. Every test gets a fresh server.

#include <functional>
#include <string>

#include "support/fixture.h"
#include "support/ircserver.h"
#include "support/pollloop.h"

namespace quib::test {

class ServerTest : public QuibTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The identity the program logs on with; alice unless a test says.
  void identity(const std::string& nick, const std::string& user, const std::string& email);
  // Starts ngircd (extra lines go to its [Global]) and points the connection
  // at it; false when the server cannot start (ircd.error() says why).
  bool startNgircd(const std::string& extraGlobal = "");

  void pumpFrame();
  bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000);
  // Connects and waits until the channel is open with its names and modes in.
  bool logOn(const std::string& channel = "#chan");
  // One of the test's own users on the channel; the first to join is its op.
  bool onChannel(IrcClient& client, const std::string& nick, const std::string& channel = "#chan");
  // Whatever the server answered to our earlier lines has come in once the
  // answer to a later PING has.
  bool syncWithServer();

  // How many of the window's logical lines hold part.
  int count(Hwnd window, const std::string& part) const;
  bool shows(Hwnd window, const std::string& part) const { return count(window, part) > 0; }

  Hwnd status = 0;
  PollLoop loop;
  Ngircd ircd;
};

}  // namespace quib::test
