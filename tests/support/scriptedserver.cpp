#include "support/scriptedserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quib::test {

namespace {

void sendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<ScriptStep> script) : script_(std::move(script)) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  stopRead_ = fds[0];
  stopWrite_ = fds[1];
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 5) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer() {
  if (stopWrite_ >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(stopWrite_, &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, stopRead_, stopWrite_})
    if (fd >= 0) ::close(fd);
}

int ScriptedServer::clients() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(lines_.size());
}

std::vector<std::string> ScriptedServer::received(int index) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (index < 0 || index >= static_cast<int>(lines_.size())) return {};
  return lines_[static_cast<std::size_t>(index)];
}

std::string ScriptedServer::raw(int index) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (index < 0 || index >= static_cast<int>(raw_.size())) return {};
  return raw_[static_cast<std::size_t>(index)];
}

bool ScriptedServer::clientClosed(int index) const {
  std::lock_guard<std::mutex> hold(lock_);
  return index >= 0 && index < static_cast<int>(closed_.size()) &&
         closed_[static_cast<std::size_t>(index)];
}

void ScriptedServer::run() {
  for (;;) {
    pollfd p[2] = {{stopRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) return;
    if (p[0].revents) return;
    if (!p[1].revents) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    {
      std::lock_guard<std::mutex> hold(lock_);
      lines_.emplace_back();
      raw_.emplace_back();
      closed_.push_back(false);
    }
    serve(client);
    ::close(client);
  }
}

void ScriptedServer::serve(int client) {
  std::size_t step = 0;
  // Runs the steps that are due: those waiting for nothing, and the first
  // one waiting for line when it has come. Answers false once closed.
  auto play = [&](const std::string* line) {
    while (step < script_.size()) {
      const ScriptStep& s = script_[step];
      if (!s.after.empty()) {
        if (!line || line->rfind(s.after, 0) != 0) return true;
        line = nullptr;  // one received line releases one waiting step
      }
      ++step;
      sendAll(client, s.send);
      if (s.close) return false;
    }
    return true;
  };
  if (!play(nullptr)) return;
  std::string pending;
  for (;;) {
    pollfd p[2] = {{stopRead_, POLLIN, 0}, {client, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 || p[0].revents) return;
    char buf[4096];
    const ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) {
      std::lock_guard<std::mutex> hold(lock_);
      closed_.back() = true;
      return;
    }
    pending.append(buf, static_cast<std::size_t>(n));
    {
      std::lock_guard<std::mutex> hold(lock_);
      raw_.back().append(buf, static_cast<std::size_t>(n));
    }
    std::size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      {
        std::lock_guard<std::mutex> hold(lock_);
        lines_.back().push_back(line);
      }
      if (!play(&line)) return;
    }
  }
}

}  // namespace quib::test
