// The pending-write list under a crowd: many remote hosts each cause ten
// lines while the server is not reading, then the list is sent. The quota
// keeps it bounded; the cost of a line must not grow with the number of
// hosts waiting.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/connection.h"
#include "net/flood.h"
#include "net/sendline.h"
#include "net/socket.h"

namespace quib {

namespace {

constexpr int kLinesPerHost = 10;

struct Sender {
  std::string nick, userhost, line;
};

std::vector<Sender> senders(int hosts) {
  std::vector<Sender> out;
  for (int h = 0; h < hosts; ++h) {
    const std::string nick = "nick" + std::to_string(h);
    out.push_back({nick, "user@host" + std::to_string(h) + ".example.org",
                   "NOTICE " + nick + " :\x01VERSION Quib32 v4.52\x01\n"});
  }
  return out;
}

void drain(int peer) {
  char buf[65536];
  while (::recv(peer, buf, sizeof buf, 0) > 0) {
  }
}

// Every host's lines arrive interleaved, as a crowd's requests do: ten
// rounds over all hosts. Everything each host may keep waiting stays.
void BM_AddLineToQueue(benchmark::State& state) {
  const auto crowd = senders(static_cast<int>(state.range(0)));
  flood = FloodLimits{};
  flood.maxfq = 1 << 30;
  for (auto _ : state) {
    wsln.freelines();
    for (int round = 0; round < kLinesPerHost; ++round)
      for (const Sender& s : crowd) {
        floodsender = {s.nick, s.userhost};
        AddLineToQueue(s.line, 1);
      }
    benchmark::DoNotOptimize(wsln.numlines());
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerHost * state.range(0));
  state.counters["waiting"] = static_cast<double>(wsln.numlines());
  wsln.freelines();
  flood = FloodLimits{};
}
BENCHMARK(BM_AddLineToQueue)->Arg(10)->Arg(100)->Arg(1000);

// Sending what the crowd left waiting, as the socket makes room.
void BM_SendRemainingLines(benchmark::State& state) {
  const auto crowd = senders(static_cast<int>(state.range(0)));
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  Sock = fds[0];
  flood = FloodLimits{};
  flood.maxfq = 1 << 30;
  std::size_t sent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wsln.freelines();
    for (int round = 0; round < kLinesPerHost; ++round)
      for (const Sender& s : crowd) {
        floodsender = {s.nick, s.userhost};
        AddLineToQueue(s.line, 1);
      }
    sent += wsln.numlines();
    state.ResumeTiming();
    while (!wsln.empty()) {
      SendRemainingLines();
      drain(fds[1]);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(sent));
  Sock = NoSocket;
  ::close(fds[0]);
  ::close(fds[1]);
  flood = FloodLimits{};
}
BENCHMARK(BM_SendRemainingLines)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

}  // namespace quib
