#pragma once
// Flood protection: lines sent with a class are paced by pinging the server
// once about a trigger's worth of bytes has gone out and holding the rest
// until its PONG; lines that wait are kept in rounds per remote host, a host
// with too many waiting loses the next ones (and may be ignored for a while),
// and the list is trimmed from its newest lines caused by others. Whatever
// the setting, automatic replies to other users are limited to a few every
// couple of seconds, so that others' input can never make the client send
// without limit. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/floodqueue.h"

namespace quib {

// The limits, session values changed by /flood: on or off, the bytes sent
// before the server is pinged, the most lines kept waiting, the most lines
// waiting for one remote host, and the seconds a host over that limit is
// ignored (0: the line is only dropped).
struct FloodLimits {
  bool preventflood = false;
  int maxbytes = 300;
  int maxfq = 20;
  int maxqm = 4;
  int fqit = 0;
};
extern FloodLimits flood;

extern int bytecount;   // bytes sent since the last completed check, at most maxbytes
extern int avgbytes;    // running average length of the lines sent
extern int floodpause;  // 1 while queued lines wait for the server's PONG

// Lines waiting to be sent.
extern FloodQueue wsln;

// The sender of the server line being handled, set by the line parser: the
// lines sent meanwhile with a class were caused by that user.
struct FloodSender {
  std::string nick;
  std::optional<std::string> userhost;  // user@host, when the prefix had one
};
extern FloodSender floodsender;

// The ignore list's entry point, filled in by the ignore list when the
// program is put together: ignores mask for the kinds for seconds.
using FloodIgnore = void (*)(std::string_view mask, std::string_view kinds, int seconds);
extern FloodIgnore floodignore;

// The pending-write list never grows past this many lines through lines
// caused by others (own lines are never dropped).
inline constexpr std::size_t kPendingMax = 500;
// Automatic replies: at most this many in any window of this length.
inline constexpr int kAutoReplies = 4;
inline constexpr long long kAutoReplyWindowMs = 2000;

// Counts the automatic replies of the last window; tells whether one more
// may go at nowMs (a monotonic clock in milliseconds).
class AutoReplyLimit {
 public:
  bool allow(long long nowMs);
  // The first refusal of a burst; a burst ends with the next reply allowed.
  bool burstStarted() const { return refusedInBurst_ == 1; }
  // How many replies were refused so far.
  std::uint64_t refused() const { return refused_; }
  void reset() { *this = AutoReplyLimit(); }

 private:
  std::uint64_t refused_ = 0;
  long long times_[kAutoReplies] = {};
  int next_ = 0;
  int used_ = 0;
  int refusedInBurst_ = 0;
};
extern AutoReplyLimit autoreplies;

// Whether a line sent with a class keeps it: only messages and notices are
// replies to someone; anything else is stored untagged.
bool keepsClass(std::string_view line);

// Puts a line into the pending-write list by the rules above.
void AddLineToQueue(const std::string& line, int queued);
// Starts a check: holds the line and pings the server, outside flood control.
void WaitForPong(const std::string& line, int queued);
// The server answered the check's PING.
void PongReturned();
// After every complete send: the running counts.
void countSent(std::size_t length);
// Whether a classed line of this length must wait for a check first; lowers
// avgbytes when the average alone says so, as the check will run.
bool checkDue(std::size_t length);

// Counters and list as at a fresh connect.
void resetFlood();

}  // namespace quib
