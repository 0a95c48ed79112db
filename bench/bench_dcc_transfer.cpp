// DCC over loopback with 1 GiB files: a send to a peer that only
// acknowledges, with and without fast send, beside a plain socket copy of
// the same file; and a get from a peer that only sends. The peer runs on a
// thread of its own; the program's side runs on its event loop as it does
// in the program. Counters: bytes per second, and the growth of the
// resident memory over the transfer (it must stay flat).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "benchprogram.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/offer.h"
#include "dcc/transfer.h"
#include "dcc/wiring.h"
#include "net/connection.h"
#include "support/headless.h"
#include "support/pollloop.h"

namespace quib {

namespace {

constexpr std::uint64_t kSize = 1ull << 30;

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = loopback(port);
  ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  return fd;
}

int listenOn(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(0);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 1);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

// Reads everything and acknowledges each read with the count so far.
std::uint64_t acknowledger(int fd) {
  std::vector<char> buffer(1 << 20);
  std::uint64_t got = 0;
  for (ssize_t n; (n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
    got += static_cast<std::uint64_t>(n);
    const std::uint32_t ack = htonl(static_cast<std::uint32_t>(got));
    ::send(fd, &ack, sizeof ack, MSG_NOSIGNAL);
    if (got >= kSize) break;
  }
  ::close(fd);
  return got;
}

// The program's state as it is after start-up, in a folder of its own,
// with the 1 GiB file (sparse: the page cache serves it, so the disk does
// not bound the figures).
class Program : public bench::BenchProgram {
 public:
  Program() {
    szGetDir = sendpath = szPATH;
    sip = 0x7F000001;
    szsip = "127.0.0.1";
    Connected = true;
    file_ = szPATH + "big.bin";
    { std::ofstream(file_, std::ios::binary); }
    if (::truncate(file_.c_str(), static_cast<off_t>(kSize)) != 0) file_.clear();
  }
  const std::string& file() const { return file_; }
  bool run(const std::function<bool()>& done) { return loop_.runUntil(done, 600000); }

 private:
  test::PollLoop loop_;
  std::string file_;
};

void DccSend(benchmark::State& state) {
  Program program;
  opt.fsend = static_cast<int>(state.range(0));
  opt.psize = 4096;
  long growth = 0;
  for (auto _ : state) {
    resetSends();
    const long before = residentKiB();
    if (DoDCCSend("peer", program.file(), false) != 1) return state.SkipWithError("no offer");
    const SendTransfer* s = szss.back().get();
    std::thread peer([port = s->port] { acknowledger(connectTo(port)); });
    program.run([&] { return s->state == SendState::Idle; });
    peer.join();
    growth = std::max(growth, residentKiB() - before);
    if (s->acknowledged != kSize) return state.SkipWithError("incomplete");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.counters["rss_growth_KiB"] = static_cast<double>(growth);
}
BENCHMARK(DccSend)->ArgName("fastsend")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file through a plain socket: read and send in 64 KiB pieces,
// the peer reads only. What the loopback and the file reads allow.
void PlainSocketCopy(benchmark::State& state) {
  Program program;
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    int port = 0;
    const int server = listenOn(&port);
    std::thread peer([server] {
      const int fd = ::accept(server, nullptr, nullptr);
      std::vector<char> in(1 << 20);
      while (::recv(fd, in.data(), in.size(), 0) > 0) {
      }
      ::close(fd);
    });
    const int out = connectTo(port);
    const int in = ::open(program.file().c_str(), O_RDONLY);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
      for (ssize_t at = 0; at < n;) at += std::max<ssize_t>(0, ::send(out, buffer.data() + at, n - at, MSG_NOSIGNAL));
    ::close(in);
    ::close(out);
    peer.join();
    ::close(server);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(PlainSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A get of 1 GiB: the peer offers, sends as fast as the socket takes and
// reads the acknowledgements; the program writes the file.
void DccGet(benchmark::State& state) {
  Program program;
  opt.sad = 1;  // auto-get
  long growth = 0;
  for (auto _ : state) {
    resetGets();
    std::filesystem::remove(program.folder() + "download/big.bin");
    int port = 0;
    const int server = listenOn(&port);
    std::atomic<bool> done{false};
    std::thread peer([server, &done] {
      const int fd = ::accept(server, nullptr, nullptr);
      std::vector<char> out(1 << 20, 'g');
      std::thread acks([fd, &done] {
        char ack[4096];
        while (!done && ::recv(fd, ack, sizeof ack, 0) > 0) {
        }
      });
      for (std::uint64_t sent = 0; sent < kSize;) {
        const ssize_t n = ::send(fd, out.data(), std::min<std::uint64_t>(out.size(), kSize - sent), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::uint64_t>(n);
      }
      ::shutdown(fd, SHUT_WR);
      acks.join();
      ::close(fd);
    });
    const long before = residentKiB();
    dccsendrequest("peer", dcc::dcctokens("\x01" "DCC SEND big.bin 2130706433 " + std::to_string(port) +
                                          " " + std::to_string(kSize) + "\x01"));
    program.run([&] { return !szgs.empty() && szgs.back()->state == GetState::Idle && szgs.back()->received; });
    done = true;
    const bool whole = !szgs.empty() && szgs.back()->received == kSize;
    resetGets();  // closes our end: the peer's reader ends
    peer.join();
    ::close(server);
    growth = std::max(growth, residentKiB() - before);
    if (!whole) return state.SkipWithError("incomplete");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.counters["rss_growth_KiB"] = static_cast<double>(growth);
}
BENCHMARK(DccGet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace quib
