#pragma once
// The pending-write list: lines that wait for room on the socket or for the
// server's answer to a flood check. Own lines go first, in the order they
// came, then classed lines stored untagged (a JOIN on invite), then lines
// caused by other users in rounds, the first round holding
// each remote host's oldest waiting line, the second each one's next, and so
// on, so that no single host can push the others back. Adding and sending
// cost the same however many hosts wait. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quib {

struct QueuedLine {
  std::string text;   // the complete line, as it goes out
  int value = 0;      // its class: 0 an own line, else the class it was sent with
  std::string host;   // the remote host that caused it, lower case ("" unknown)
  bool held = false;  // an own entry that came from a classed line: it waits for a check too
};

class FloodQueue {
 public:
  // An own line at the tail of the own lines. held: it was sent with a class
  // but is stored untagged, and so still waits for a flood check.
  void addOwn(std::string line, bool held = false);
  // Whether an own line (not a held one) or the rest of a line waits.
  bool ownWaiting() const { return !rest_.empty() || !own_.empty(); }
  // The rest of a line that went out only in part: it must be the very next
  // bytes on the wire.
  void setRest(std::string rest) { rest_ = std::move(rest); }
  const std::string& rest() const { return rest_; }
  void clearRest() { rest_.clear(); }
  // A line that must go before every waiting own line (the flood check's PING).
  void addOwnFirst(std::string line);

  // How many lines host has waiting (host in lower case).
  int waiting(const std::string& host) const;
  // A line caused by host, in host's next round.
  void addTagged(std::string line, int value, std::string host);
  // Drops the newest lines caused by others until at most most lines wait;
  // own lines and the line at the head stay.
  void trim(std::size_t most);

  // The line to send next, after rest(); null when none waits.
  const QueuedLine* front() const;
  void popFront();

  std::size_t numlines() const { return own_.size() + held_.size() + tagged_ + (rest_.empty() ? 0 : 1); }
  bool empty() const { return numlines() == 0; }
  void freelines();

  // The waiting lines in the order they will go (tests, /flood).
  std::vector<std::string> order() const;

 private:
  struct HostState {
    int waiting = 0;
    std::uint64_t lastRound = 0;
  };
  using Round = std::deque<QueuedLine>;
  void dropTaggedHost(const std::string& host, bool fromFront);

  std::string rest_;
  std::deque<QueuedLine> own_;
  std::deque<QueuedLine> held_;
  std::deque<Round> rounds_;  // rounds_[0] is round number headRound_
  std::uint64_t headRound_ = 0;
  std::size_t tagged_ = 0;
  std::unordered_map<std::string, HostState> hosts_;
};

}  // namespace quib
