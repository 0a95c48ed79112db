#include "net/readiness.h"

#include "net/netservices.h"
#include "net/socket.h"

namespace quib {

void Readiness::request(int sock, Hwnd target, int message, unsigned events) {
  if (events == 0) {
    watches_.erase(sock);
    return;
  }
  Watch w;
  w.target = target;
  w.message = message;
  w.events = events;
  w.generation = nextGeneration_++;
  w.connecting = (events & NetConnect) != 0;
  w.writeArmed = (events & NetWrite) != 0;
  watches_[sock] = w;
}

void Readiness::rearm(int sock, unsigned events) {
  auto it = watches_.find(sock);
  if (it == watches_.end()) return;
  Watch& w = it->second;
  if (events & (NetRead | NetAccept)) w.readHeld = false;
  if ((events & NetWrite) && (w.events & NetWrite)) w.writeArmed = true;
}

std::vector<int> Readiness::sockets() const {
  std::vector<int> out;
  for (const auto& [sock, w] : watches_) out.push_back(sock);
  return out;
}

std::uint64_t Readiness::generation(int sock) const {
  auto it = watches_.find(sock);
  return it == watches_.end() ? 0 : it->second.generation;
}

NetInterest Readiness::interestOf(const Watch& w) {
  if (w.connecting) return {false, true};
  NetInterest i;
  i.read = !w.readHeld && !w.ended && (w.events & (NetRead | NetClose | NetAccept));
  i.write = w.writeArmed;
  return i;
}

NetInterest Readiness::interest(int sock) const {
  auto it = watches_.find(sock);
  return it == watches_.end() ? NetInterest{} : interestOf(it->second);
}

std::optional<NetDelivery> Readiness::ready(int sock, bool readable, bool writable) {
  auto it = watches_.find(sock);
  if (it == watches_.end()) return std::nullopt;
  Watch& w = it->second;
  auto event = [&](unsigned e, int error) {
    return NetDelivery{w.target, w.message, sock, netWord(e, error)};
  };
  NetInterest wanted = interestOf(w);

  if (w.connecting) {
    if (!readable && !writable) return std::nullopt;
    w.connecting = false;
    int error = netSocketError(sock);
    if (error) {
      // A connect that failed has nothing more to tell.
      w.ended = true;
      w.writeArmed = false;
    }
    return event(NetConnect, error);
  }

  if (readable && wanted.read) {
    if (w.events & NetAccept) {
      w.readHeld = true;
      return event(NetAccept, 0);
    }
    long n = netPeek(sock);
    if (n > 0) {
      // Bytes that nobody asked to read also hide the end of the stream
      // until they are received.
      w.readHeld = true;
      if (w.events & NetRead) return event(NetRead, 0);
    } else if (n != NetWouldBlock) {
      w.ended = true;
      int error = n == 0 ? 0 : netLastError();
      if (w.events & NetClose) return event(NetClose, error);
      return event(NetRead, 0);
    }
  }

  if (writable && wanted.write) {
    w.writeArmed = false;
    return event(NetWrite, 0);
  }
  return std::nullopt;
}

}  // namespace quib
