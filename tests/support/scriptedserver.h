#pragma once
// A small IRC server for tests that plays exact lines a real server will not
// send: it listens on a free loopback port, takes clients one after another,
// records every line each sends and answers from a script. It runs on a
// thread of its own so the program under test keeps its event loop.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quib::test {

struct ScriptStep {
  // The step waits for a received line starting with this ("" = at once).
  std::string after;
  // Bytes to send, exactly as given (line ends included).
  std::string send;
  // Then close the client's connection.
  bool close = false;
};

class ScriptedServer {
 public:
  // Every client gets the whole script.
  explicit ScriptedServer(std::vector<ScriptStep> script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  bool listening() const { return listener_ >= 0; }
  int port() const { return port_; }
  // How many clients were accepted so far.
  int clients() const;
  // The lines client number index (0 first) sent, without their line ends.
  std::vector<std::string> received(int index = 0) const;
  // Every byte client number index sent, as it came.
  std::string raw(int index = 0) const;
  // Whether the client has closed its end.
  bool clientClosed(int index = 0) const;

 private:
  void run();
  void serve(int client);

  std::vector<ScriptStep> script_;
  int listener_ = -1;
  int port_ = 0;
  int stopRead_ = -1, stopWrite_ = -1;
  mutable std::mutex lock_;
  std::vector<std::vector<std::string>> lines_;
  std::vector<std::string> raw_;
  std::vector<bool> closed_;
  std::thread thread_;
};

}  // namespace quib::test
