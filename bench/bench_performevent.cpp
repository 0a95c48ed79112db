// Event dispatch: channel text offered to a thousand event definitions, of
// which ten pass every test and the best one runs.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "benchprogram.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "remote/dispatch.h"
#include "remote/variables.h"
#include "support/headless.h"

namespace quib {

namespace {

// A fresh program, not connected, with a status window, one channel and a
// small user list.
class Program : public bench::BenchProgram {
 public:
  Program() {
    opt.lfe = 1;
    MakeNewWindow(kStatusName);
    MakeNewWindow("#a");
    for (int i = 0; i < 20; ++i)
      szfr.aline(fmt::format("{}:*!*@host{}.example.org", i + 1, i), false, 0);
  }
};

// 990 definitions that fail one test or another (the match text, the
// channel, the level, the event), and ten that match; the matching one of
// the highest level counts the events.
void BM_PerformTextEvent(benchmark::State& state) {
  Program program;
  for (int i = 0; i < 1000; ++i) {
    std::string line;
    if (i % 100 == 50)
      line = fmt::format("{}:ON TEXT:*hello*:#a,#b:/inc %hits", 1 + i / 100);
    else if (i % 4 == 0)
      line = fmt::format("1:ON TEXT:*word{}*:#:/inc %miss", i);
    else if (i % 4 == 1)
      line = fmt::format("1:ON TEXT:*:#other{}:/inc %miss", i);
    else if (i % 4 == 2)
      line = fmt::format("{}:ON TEXT:*:#:/inc %miss", 100 + i);
    else
      line = fmt::format("1:ON JOIN:#:/inc %miss");
    szevs.aline(line, false, 0);
  }
  ServerLine said;
  said.tk.items = {"bob", "PRIVMSG", "#a", "well hello there"};
  said.tk.trailing = 3;
  said.userhost = "bob@host9.example.org";
  said.currwin = statusRecord();
  for (auto _ : state) benchmark::DoNotOptimize(performevent(said, "ON TEXT", EventKind::Event));
  std::string hits;
  getvar("%hits", hits);
  if (hits.empty()) state.SkipWithError("the matching definition never ran");
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerformTextEvent);

}  // namespace

}  // namespace quib
