// WeeChat and irssi as DCC peers.
#include "support/dccpeer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quib::test {

namespace {

// Single quotes for the shell.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

bool DccPeer::start(int ircPort, const std::string& channel, const std::string& host) {
  const char* program = kind_ == Kind::WeeChat ? "/usr/bin/weechat-headless" : "/usr/bin/irssi";
  if (::access(program, X_OK) != 0 || (kind_ == Kind::Irssi && ::access("/usr/bin/tmux", X_OK))) {
    error_ = std::string(name()) + " is not installed";
    return false;
  }
  const std::string peers = QUIB_TEST_PEERS;
  const std::string script = kind_ == Kind::WeeChat ? "/weechat-peer.sh" : "/irssi-peer.sh";
  std::string line = "sh " + quoted(peers + script) + " " + quoted(dir_.folder() + "peer") + " " +
                     nick_ + " " + std::to_string(ircPort) + " " + quoted(channel) + " " +
                     quoted(downloads());
  if (kind_ == Kind::Irssi) line += " " + quoted(session());
  line += " " + quoted(host);
  running_ = true;  // whatever started is stopped again
  if (run(line + " >/dev/null 2>&1") == 0) return true;
  error_ = std::string(name()) + " did not join " + channel;
  return false;
}

std::string DccPeer::session() const { return "quibtest-" + std::to_string(::getpid()) + "-" + nick_; }

void DccPeer::stop() {
  if (!running_) return;
  running_ = false;
  if (kind_ == Kind::WeeChat)
    run("kill $(cat " + quoted(dir_.folder() + "peer/pid") + ") 2>/dev/null");
  else
    run("tmux -L " + quoted(session()) + " kill-server 2>/dev/null");
}

void DccPeer::command(const std::string& line) {
  if (kind_ == Kind::WeeChat)
    run("timeout 5 sh -c " +
        quoted("echo " + quoted("irc.server.loop *" + line) + " > " + quoted(dir_.folder() + "peer/fifo")));
  else
    run("tmux -L " + quoted(session()) + " send-keys -t " + quoted(session()) + " -l " + quoted(line) +
        " && tmux -L " + quoted(session()) + " send-keys -t " + quoted(session()) + " Enter");
}

void DccPeer::chatLine(const std::string& nick, const std::string& text) {
  if (kind_ == Kind::WeeChat)
    run("timeout 5 sh -c " + quoted("echo " + quoted("xfer.irc_dcc.loop." + nick + " *" + text) +
                                    " > " + quoted(dir_.folder() + "peer/fifo")));
  else
    command("/msg =" + nick + " " + text);
}

void DccPeer::closeChat(const std::string& nick) {
  if (kind_ == Kind::WeeChat)
    run("timeout 5 sh -c " + quoted("echo " + quoted("xfer.irc_dcc.loop." + nick + " */buffer close") +
                                    " > " + quoted(dir_.folder() + "peer/fifo")));
  else
    command("/dcc close chat " + nick);
}

std::string DccPeer::chatLog(const std::string& nick) const {
  return slurp(kind_ == Kind::WeeChat
                   ? dir_.folder() + "peer/logs/xfer.irc_dcc.loop." + nick + ".weechatlog"
                   : dir_.folder() + "peer/logs/loop/=" + nick + ".log");
}

std::string DccPeer::statusLog() const {
  return slurp(kind_ == Kind::WeeChat ? dir_.folder() + "peer/logs/core.weechat.weechatlog"
                                      : dir_.folder() + "peer/logs/status.log");
}

}  // namespace quib::test
