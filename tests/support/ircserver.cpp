#include "support/ircserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace quib::test {

namespace {

// Between InspIRCd and the test's services, both on loopback.
const std::string kLinkPassword = "test-link";

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool canConnect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = loopback(port);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

std::string peerFile(const std::string& name) {
  std::ifstream in(std::string(QUIB_TEST_PEERS) + "/" + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void stopServer(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 300 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  pid = -1;
}

// Starts a program in its folder (InspIRCd with its TLS module dumps core
// when it ends, and the core goes where it runs) whose output goes to log;
// false with the reason when it cannot run.
bool spawnIn(const char* const* argv, char* const* env, const std::string& folder,
             const std::string& log, pid_t& pid, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int rc =
      posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), env);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) return true;
  error = std::string("cannot start ") + argv[0];
  pid = -1;
  return false;
}

std::string fileText(const std::string& name) {
  std::ifstream in(name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts a server as spawnIn does and waits until it listens on port; false
// with the reason (its log) when it does not.
bool spawnServer(const char* const* argv, char* const* env, const std::string& folder,
                 const std::string& log, int port, pid_t& pid, std::string& error) {
  if (!spawnIn(argv, env, folder, log, pid, error)) return false;
  for (int i = 0; i < 200; ++i) {
    if (canConnect(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error = std::string(argv[0]) + " did not listen: " + fileText(log);
  stopServer(pid);
  return false;
}

}  // namespace

int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(0);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

bool Ngircd::start(const std::string& extraGlobal, int port) {
  if (::access("/usr/sbin/ngircd", X_OK) != 0) {
    error_ = "ngircd is not installed";
    return false;
  }
  std::string conf = peerFile("ngircd.conf");
  if (conf.empty()) {
    error_ = "no ngircd.conf template";
    return false;
  }
  port_ = port ? port : freePort();
  conf = std::regex_replace(conf, std::regex("Ports = 16667"), "Ports = " + std::to_string(port_));
  if (!extraGlobal.empty())
    conf = std::regex_replace(conf, std::regex("\\[Limits\\]"), extraGlobal + "\n[Limits]");
  if (ident) {
    conf = std::regex_replace(conf, std::regex("DNS = no"), "DNS = yes");
    conf = std::regex_replace(conf, std::regex("Ident = no"), "Ident = yes");
  }
  if (ipv6)
    conf = std::regex_replace(conf, std::regex("Listen = 127.0.0.1"), "Listen = 127.0.0.1,::1");
  if (!tlsCert.empty()) {
    tlsPort_ = freePort();
    // Standard parameters, so the server need not make its own at start.
    const std::string dh = dir_.path("dh.pem");
    const std::string make = "openssl genpkey -genparam -algorithm DH -pkeyopt group:ffdhe2048 -out '" + dh + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0) {
      error_ = "openssl cannot make DH parameters";
      return false;
    }
    conf += "[SSL]\n\tCertFile = " + tlsCert + "\n\tKeyFile = " + tlsKey + "\n\tDHFile = " + dh +
            "\n\tPorts = " + std::to_string(tlsPort_) + "\n";
  }
  dir_.write("ngircd.conf", conf);
  const std::string path = dir_.path("ngircd.conf");
  const char* argv[] = {"/usr/sbin/ngircd", "-n", "-f", path.c_str(), nullptr};
  return spawnServer(argv, environ, dir_.folder(), dir_.path("ngircd.log"), port_, pid_, error_);
}

void Ngircd::stop() {
  stopServer(pid_);
}

bool Inspircd::start() {
  if (::access("/usr/sbin/inspircd", X_OK) != 0) {
    error_ = "inspircd is not installed";
    return false;
  }
  std::string conf = peerFile("inspircd.conf");
  const std::string motd = peerFile("inspircd-motd.txt");
  if (conf.empty() || motd.empty()) {
    error_ = "no inspircd.conf template";
    return false;
  }
  port_ = freePort();
  conf = std::regex_replace(conf, std::regex("port=\"16668\""),
                            "port=\"" + std::to_string(port_) + "\"");
  if (ident)
    conf = std::regex_replace(conf, std::regex("useident=\"no\">"), "useident=\"yes\">") +
           "<module name=\"ident\">\n<ident timeout=\"5\" prefixunqueried=\"no\">\n";
  if (!tlsCert.empty()) {
    tlsPort_ = freePort();
    // No DH file: TLS 1.3 and ECDHE need none.
    conf += "<module name=\"ssl_gnutls\">\n<module name=\"sslinfo\">\n"
            "<sslprofile name=\"tls\" provider=\"gnutls\" certfile=\"" + tlsCert +
            "\" keyfile=\"" + tlsKey +
            "\" dhfile=\"\" hash=\"sha256\" requestclientcert=\"yes\">\n"
            "<bind address=\"127.0.0.1\" port=\"" + std::to_string(tlsPort_) +
            "\" type=\"clients\" sslprofile=\"tls\">\n";
  }
  if (sasl)
    conf += "<module name=\"sasl\">\n<module name=\"services_account\">\n"
            "<sasl target=\"services.test.local\" requiressl=\"no\">\n";
  const int linkPort = accounts.empty() ? 0 : freePort();
  if (linkPort) {
    const std::string p = std::to_string(linkPort);
    conf += "<module name=\"spanningtree\">\n"
            "<bind address=\"127.0.0.1\" port=\"" + p + "\" type=\"servers\">\n"
            "<link name=\"services.test.local\" ipaddr=\"127.0.0.1\" port=\"" + p +
            "\" allowmask=\"127.0.0.1/32\" sendpass=\"" + kLinkPassword +
            "\" recvpass=\"" + kLinkPassword + "\">\n"
            "<uline server=\"services.test.local\" silent=\"yes\">\n";
  }
  dir_.write("inspircd.conf", conf);
  dir_.write("motd.txt", motd);
  // Its configuration names its files relative to this folder.
  std::vector<std::string> environment = {"INSPIRCD_DIR=" + dir_.path("")};
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> env;
  for (std::string& e : environment) env.push_back(e.data());
  env.push_back(nullptr);
  const std::string config = "--config=" + dir_.path("inspircd.conf");
  const char* argv[] = {"/usr/sbin/inspircd", "--nofork", "--nopid", "--runasroot",
                        config.c_str(), nullptr};
  if (!spawnServer(argv, env.data(), dir_.folder(), dir_.path("inspircd.out"), port_, pid_, error_))
    return false;
  return !linkPort || linkServices(linkPort);
}

// The sasl module offers sasl to clients once the services have linked and
// ended their burst, which the services mark with their ready file.
bool Inspircd::linkServices(int linkPort) {
  const std::string script = std::string(QUIB_TEST_PEERS) + "/services.py";
  const std::string port = std::to_string(linkPort);
  const std::string ready = dir_.path("services.ready");
  std::vector<std::string> args = {"python3", script, port, kLinkPassword, ready};
  for (const ServicesAccount& a : accounts) {
    args.push_back(a.name);
    args.push_back(a.password);
    args.push_back(a.fingerprint.empty() ? "-" : a.fingerprint);
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const std::string log = dir_.path("services.out");
  if (!spawnIn(argv.data(), environ, dir_.folder(), log, services_, error_)) return false;
  for (int i = 0; i < 1000; ++i) {
    if (::access(ready.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error_ = "the services did not link: " + fileText(log) + "\nInspIRCd: " +
           fileText(dir_.path("inspircd.log"));
  stop();
  return false;
}

void Inspircd::stop() {
  stopServer(services_);
  stopServer(pid_);
}

IrcClient::~IrcClient() { close(); }

bool IrcClient::connect(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = loopback(port);
  return ::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

bool IrcClient::logon(const std::string& nick, std::chrono::milliseconds timeout) {
  send("NICK " + nick);
  send("USER " + nick + " 0 * :Test peer");
  return !waitFor([](const std::string& l) { return l.find(" 001 ") != std::string::npos; },
                  timeout)
              .empty();
}

void IrcClient::send(const std::string& line) {
  const std::string out = line + "\r\n";
  ::send(fd_, out.data(), out.size(), MSG_NOSIGNAL);
}

std::string IrcClient::waitFor(const std::function<bool(const std::string&)>& pred,
                               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::size_t eol;
    while ((eol = pending_.find('\n')) != std::string::npos) {
      std::string line = pending_.substr(0, eol);
      pending_.erase(0, eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Answer PINGs so the server keeps us.
      if (line.rfind("PING ", 0) == 0) send("PONG " + line.substr(5));
      lines_.push_back(line);
      if (pred(line)) return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || fd_ < 0) return "";
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return "";
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

std::string IrcClient::waitForText(const std::string& part, std::chrono::milliseconds timeout) {
  return waitFor([&](const std::string& l) { return l.find(part) != std::string::npos; }, timeout);
}

void IrcClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace quib::test
