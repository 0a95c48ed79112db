#pragma once
// Another IRC client as a DCC peer for integration tests: WeeChat (headless,
// driven through its FIFO) or irssi (in a tmux server of its own, driven by
// keys). Both join the channel, accept every DCC chat and file and resume
// partial files; their logs tell what they saw.

#include <string>

#include "support/tempdir.h"

namespace quib::test {

class DccPeer {
 public:
  enum class Kind { WeeChat, Irssi };
  DccPeer(Kind kind, std::string nick) : kind_(kind), nick_(std::move(nick)) {}
  ~DccPeer() { stop(); }
  DccPeer(const DccPeer&) = delete;
  DccPeer& operator=(const DccPeer&) = delete;

  // Starts the peer on the server at host and ircPort and waits for its
  // join; false (with a reason in error()) when it cannot run here. Its DCC
  // offers name host, as the address it is reached at.
  bool start(int ircPort, const std::string& channel, const std::string& host = "127.0.0.1");
  void stop();
  const std::string& error() const { return error_; }
  const std::string& nick() const { return nick_; }
  const char* name() const { return kind_ == Kind::WeeChat ? "WeeChat" : "irssi"; }

  // A slash command as typed ("/dcc chat alice").
  void command(const std::string& line);
  // A line in the DCC chat with nick.
  void chatLine(const std::string& nick, const std::string& text);
  // Ends the DCC chat with nick.
  void closeChat(const std::string& nick);
  // What the peer logged of its DCC chat with nick.
  std::string chatLog(const std::string& nick) const;
  // Its main log: where transfers report how they ended.
  std::string statusLog() const;
  // Where it stores the files it receives (with a trailing "/").
  std::string downloads() const { return dir_.folder() + "downloads/"; }

 private:
  Kind kind_;
  std::string nick_;
  TempDir dir_;
  std::string session() const;  // irssi's tmux server and session
  bool running_ = false;
  std::string error_;
};

}  // namespace quib::test
