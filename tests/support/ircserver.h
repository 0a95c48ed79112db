#pragma once
// Real peers for integration tests: an ngircd started from a generated
// configuration on a free loopback port, and a small blocking IRC client the
// test drives as "the other user".

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace quib::test {

// A free TCP port on 127.0.0.1 (the OS picks it; released before use).
int freePort();

class Ngircd {
 public:
  Ngircd() = default;
  ~Ngircd() { stop(); }
  Ngircd(const Ngircd&) = delete;
  Ngircd& operator=(const Ngircd&) = delete;

  // Starts the server on port, or on a free one when port is 0 (a server
  // started again takes its predecessor's port); false (with a reason in
  // error()) when it cannot run.
  bool start(const std::string& extraGlobal = "", int port = 0);
  void stop();
  // Set before start: the server asks the client's ident server who owns
  // each connection (it needs its name lookups for that).
  bool ident = false;
  // Set before start: a TLS listener as well, on tlsPort(), with this
  // certificate and key (PEM files).
  std::string tlsCert, tlsKey;
  // Set before start: listen on ::1 as well as on 127.0.0.1.
  bool ipv6 = false;
  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  const std::string& error() const { return error_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  int tlsPort_ = 0;
  std::string error_;
};

// An account the test's services know: SASL PLAIN logs on with name and
// password, SASL EXTERNAL with a client certificate of this SHA-256
// fingerprint (lower-case hex without colons; none when empty).
struct ServicesAccount {
  std::string name, password, fingerprint;
};

// An InspIRCd with the owner, admin, op, halfop and voice prefixes, NAMESX
// and UHNAMES, on a free loopback port.
class Inspircd {
 public:
  Inspircd() = default;
  ~Inspircd() { stop(); }
  Inspircd(const Inspircd&) = delete;
  Inspircd& operator=(const Inspircd&) = delete;

  bool start();
  void stop();
  // Set before start: the server asks the client's ident server who owns
  // each connection.
  bool ident = false;
  // Set before start: a TLS listener as well, on tlsPort(), with this
  // certificate and key (PEM files); it asks clients for their certificate
  // and names its fingerprint when they log on.
  std::string tlsCert, tlsKey;
  // Set before start: the SASL module. Without accounts it waits for
  // services that never link; with them the test's own services
  // (tests/peers/services.py) link and log these accounts on.
  bool sasl = false;
  std::vector<ServicesAccount> accounts;
  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  const std::string& error() const { return error_; }

 private:
  bool linkServices(int linkPort);

  TempDir dir_;
  pid_t pid_ = -1;
  pid_t services_ = -1;
  int port_ = 0;
  int tlsPort_ = 0;
  std::string error_;
};

class IrcClient {
 public:
  ~IrcClient();
  bool connect(int port);
  // Sends NICK and USER and waits for the welcome.
  bool logon(const std::string& nick, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void send(const std::string& line);  // the line end is added
  // Reads lines until one satisfies pred; answers it, or "" on time-out.
  std::string waitFor(const std::function<bool(const std::string&)>& pred,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  std::string waitForText(const std::string& part,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
  const std::vector<std::string>& received() const { return lines_; }
  void close();

 private:
  int fd_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace quib::test
