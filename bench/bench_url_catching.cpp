// The URL catcher on a busy channel: 200,000 printed lines, one in ten with
// an address, scanned as printing hands them over; the addresses repeat from
// a pool of 100, or are all new so the list grows to 20,000 entries.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchprogram.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "lists/urls.h"
#include "subsystems.h"
#include "support/headless.h"

namespace quib {
namespace {

constexpr int kLines = 200000;

std::vector<std::string> channelLines(bool allNew) {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int n = 0; n < kLines; ++n) {
    std::string line = "<nick" + std::to_string(n % 97) + "> ";
    if (n % 10 == 0) {
      const int site = allNew ? n : n % 1000;
      line += "have a look at http://www.site" + std::to_string(site) + ".example/page?id=" +
              std::to_string(site) + " it is good ";
    }
    for (int i = 0; line.size() < 200; ++i) line += "word" + std::to_string((n + i) % 13) + " ";
    lines.push_back(line);
  }
  return lines;
}

struct Program : bench::BenchProgram {
  ~Program() { szurl.freelines(); }
};

void BM_CatchUrlsFromChannelLines(benchmark::State& state) {
  Program p;
  const std::vector<std::string> lines = channelLines(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    szurl.freelines();
    state.ResumeTiming();
    for (const std::string& line : lines) collecturls(line);
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["ns/line"] = benchmark::Counter(
      static_cast<double>(kLines) * state.iterations() * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["entries"] = static_cast<double>(szurl.size());
}
BENCHMARK(BM_CatchUrlsFromChannelLines)
    ->ArgName("allNew")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The whole printing of the same lines into a channel window, catcher off
// and on: what catching adds to a line shown.
void BM_PrintChannelLines(benchmark::State& state) {
  Program p;
  const std::vector<std::string> lines = channelLines(false);
  opt.eurl = static_cast<int>(state.range(0));
  WindowRecord* rec = p.channelWindow(800, 600);
  for (auto _ : state)
    for (const std::string& line : lines) Print(rec, line, kNormal, {.mw = 0});
  state.counters["ns/line"] = benchmark::Counter(
      static_cast<double>(kLines) * state.iterations() * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintChannelLines)->ArgName("catching")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
