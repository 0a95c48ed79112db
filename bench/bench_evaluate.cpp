// The evaluator: a ten-command alias with identifiers, brackets and an if,
// and a goto loop of a thousand turns, each with the allocations it costs.
#include <benchmark/benchmark.h>

#include <new>
#include <string>

#include "benchprogram.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/connection.h"
#include "script/evaluate.h"
#include "script/scripthooks.h"
#include "support/headless.h"

namespace {
std::size_t allocations = 0;
}  // namespace

// Every allocation of the program is counted. These stay out of line, so
// the compiler does not take the malloc() and free() inside for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace quib {

namespace {

// A fresh program, not connected, with a status window and one channel.
class Program : public bench::BenchProgram {
 public:
  Program() {
    MakeNewWindow(kStatusName);
    channel_ = MakeNewWindow("#a");
  }
  ~Program() { pumpEvents = [] {}; }
  Hwnd channel() const { return channel_; }

 private:
  Hwnd channel_ = 0;
};

// Quiet commands that need no server: "raw on", "raw off" and "nick" while
// not connected only change a setting.
void BM_TenCommandAlias(benchmark::State& state) {
  Program program;
  for (const char* line :
       {"bench {", "  .raw $lower(ON)", "  .nick $me", "  .raw [ $lower(OFF) ]",
        "  if ($len($1) > 2) .raw on", "  elseif ($1 == x) .raw off", "  else .raw off",
        "  .nick $lower($upper($me))", "  .raw $token(2,44,on,off)", "  .raw $left(1,off) $+ n",
        "  .nick [ $me ]", "}"})
    szals.aline(line, false, 0);
  parseinput(program.channel(), "/bench abc", std::nullopt, Mode::Typed);
  const std::size_t before = allocations;
  for (auto _ : state) {
    const int result = parseinput(program.channel(), "/bench abc", std::nullopt, Mode::Typed);
    benchmark::DoNotOptimize(result);
  }
  state.counters["allocs/eval"] =
      benchmark::Counter(static_cast<double>(allocations - before) / state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TenCommandAlias);

// The loop has no end of its own: Control+Break ends it. Its eight checks a
// turn (the label, five commands, the goto and the step after it) meet the
// platform's event pump every 64 checks, so the 125th pump comes after the
// thousandth goto.
int pumps = 0;
void countpumps() {
  if (++pumps == 125) breakRequested = true;
}

void BM_GotoLoop(benchmark::State& state) {
  Program program;
  LineList loop;
  for (const char* line : {":top", ".raw on", ".nick $me", ".raw $lower(OFF)", ".raw [ on ]",
                           ".nick $left(2,meme)", "if (1 < 2) goto top"})
    loop.aline(line, false, 0);
  pumpEvents = countpumps;
  const auto run = [&] {
    pumps = 0;
    return nparseinput(program.channel(), loop, std::nullopt, Mode::Script, 0, 0, nullptr);
  };
  run();
  const std::size_t before = allocations;
  for (auto _ : state) benchmark::DoNotOptimize(run());
  state.counters["allocs/loop"] =
      benchmark::Counter(static_cast<double>(allocations - before) / state.iterations());
  state.counters["gotos/s"] =
      benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GotoLoop);

}  // namespace

}  // namespace quib
