#include "net/flood.h"

#include <algorithm>

#include "util/text.h"

namespace quib {

FloodLimits flood;
int bytecount = 0;
int avgbytes = 0;
int floodpause = 0;
FloodQueue wsln;
FloodSender floodsender;
FloodIgnore floodignore = nullptr;
AutoReplyLimit autoreplies;

namespace {

// The kinds an over-quota host is ignored for: all of them.
constexpr std::string_view kIgnoreKinds = ",private,channel,notice,ctcp,invite";

// The host part of user@host, in lower case; "" when none is known.
std::string senderHost() {
  if (!floodsender.userhost) return std::string();
  const std::string& address = *floodsender.userhost;
  const std::size_t at = address.rfind('@');
  return toLower(at == std::string::npos ? address : address.substr(at + 1));
}

}  // namespace

bool AutoReplyLimit::allow(long long nowMs) {
  // times_[next_] is the oldest of the last kAutoReplies replies once all
  // are used.
  if (used_ == kAutoReplies && nowMs - times_[next_] < kAutoReplyWindowMs) {
    if (refusedInBurst_ < 2) ++refusedInBurst_;
    ++refused_;
    return false;
  }
  times_[next_] = nowMs;
  next_ = (next_ + 1) % kAutoReplies;
  used_ = std::min(used_ + 1, kAutoReplies);
  refusedInBurst_ = 0;
  return true;
}

bool keepsClass(std::string_view line) {
  return line.starts_with("PRIVMSG ") || line.starts_with("NOTICE ");
}

void AddLineToQueue(const std::string& line, int queued) {
  // Others can make the client queue lines as fast as they can type; own
  // lines never grow the list past this, and are never the ones dropped.
  if (queued != 0 && wsln.numlines() >= kPendingMax) return;
  const int value = queued != 0 && keepsClass(line) ? queued : 0;
  if (value == 0) {
    wsln.addOwn(line, queued != 0);
  } else {
    const std::string host = senderHost();
    if (!host.empty() && wsln.waiting(host) >= flood.maxqm) {
      if (flood.fqit > 0 && !floodsender.nick.empty() && floodignore)
        floodignore("*!" + *floodsender.userhost, kIgnoreKinds, flood.fqit);
      return;
    }
    wsln.addTagged(line, value, host);
  }
  wsln.trim(static_cast<std::size_t>(std::max(flood.maxfq, 1)));
}

void countSent(std::size_t length) {
  const int len = static_cast<int>(std::min<std::size_t>(length, 1u << 20));
  avgbytes = avgbytes <= 0 ? len : (avgbytes + len) / 2;
  bytecount = std::min(bytecount + len, flood.maxbytes);
}

bool checkDue(std::size_t length) {
  const int len = static_cast<int>(std::min<std::size_t>(length, 1u << 20));
  if (bytecount > 0 && bytecount + len >= flood.maxbytes) return true;
  if (avgbytes > 0 && (avgbytes + len) / 2 >= flood.maxbytes) {
    avgbytes = std::max(0, avgbytes - flood.maxbytes / 2);
    return true;
  }
  return false;
}

void resetFlood() {
  bytecount = avgbytes = floodpause = 0;
  wsln.freelines();
}

}  // namespace quib
