// The ignore and auto-op lists at 10,000 entries: what a channel message
// costs when the ignore list is asked before it is shown, what a join costs
// when the auto-op list is asked, and the lookups alone, with masks of the
// usual kinds (written-out nicks, hosts and domains) and with masks that no
// index can narrow (wildcards on both sides), beside a walk of the list.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchprogram.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "lists/autoop.h"
#include "lists/ignore.h"
#include "net/connection.h"
#include "remote/masks.h"
#include "subsystems.h"
#include "support/headless.h"

namespace quib {
namespace {

constexpr int kLines = 20000;

// Entries of the usual kinds (arg 0) or wildcards on both sides (arg 1); no
// entry matches the senders of the benchmark.
void fill(LineList& list, int entries, bool wild, std::string_view kinds) {
  list.freelines();
  for (int i = 0; i < entries; ++i) {
    const std::string n = std::to_string(i);
    std::string mask;
    if (wild)
      mask = "*spam" + n + "*!*@*";
    else if (i % 3 == 0)
      mask = "spammer" + n + "!*@*";
    else if (i % 3 == 1)
      mask = "*!*@host" + n + ".example.net";
    else
      mask = "*!*user@*.isp" + n + ".example.org";
    list.aline(mask + std::string(kinds), false, 0);
  }
}

struct Program : bench::BenchProgram {
  Program() {
    MakeNewWindow("Status Window");
    WindowRecord* rec = findhwnd(MakeNewWindow("#chan"));
    user("me", rec, kNickSet, kStatusOp);
  }
  ~Program() {
    szignore.freelines();
    szop.freelines();
    ignorelistchanged();
    oplistschanged();
  }
};

std::vector<std::string> channelMessages() {
  std::vector<std::string> lines;
  for (int n = 0; n < kLines; ++n)
    lines.push_back(":nick" + std::to_string(n % 500) + "!~user" + std::to_string(n % 37) +
                    "@dsl" + std::to_string(n % 211) + ".city.example.com PRIVMSG #chan :line " +
                    std::to_string(n) + " of the busy channel with some words in it");
  return lines;
}

void perLine(benchmark::State& state, int lines) {
  state.counters["ns/line"] = benchmark::Counter(
      static_cast<double>(lines) * state.iterations() * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A channel message through the parser, the ignore list asked for
// "channel" before it is shown.
void BM_ChannelMessageIgnoreChecked(benchmark::State& state) {
  Program p;
  fill(szignore, static_cast<int>(state.range(0)), state.range(1) != 0, ",private,channel");
  ignorelistchanged();
  opt.ignore = state.range(0) > 0 ? 1 : 0;
  const std::vector<std::string> lines = channelMessages();
  for (auto _ : state)
    for (const std::string& line : lines) parseline(line);
  perLine(state, kLines);
}
BENCHMARK(BM_ChannelMessageIgnoreChecked)
    ->ArgNames({"entries", "wild"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// Someone joins while we are op: the auto-op list is asked.
void BM_JoinAutoOpChecked(benchmark::State& state) {
  Program p;
  fill(szop, static_cast<int>(state.range(0)), state.range(1) != 0, ",#chan");
  oplistschanged();
  opt.doop = state.range(0) > 0 ? 1 : 0;
  std::vector<std::string> joins, parts;
  for (int n = 0; n < kLines / 2; ++n) {
    const std::string who = "nick" + std::to_string(n % 500);
    joins.push_back(":" + who + "!~user@dsl" + std::to_string(n % 211) +
                    ".city.example.com JOIN :#chan");
    parts.push_back(":" + who + "!~user@dsl.city.example.com PART #chan");
  }
  for (auto _ : state)
    for (std::size_t i = 0; i < joins.size(); ++i) {
      parseline(joins[i]);
      parseline(parts[i]);
    }
  perLine(state, kLines);
}
BENCHMARK(BM_JoinAutoOpChecked)
    ->ArgNames({"entries", "wild"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// The lookups alone, through the index and by walking the list.
void BM_IgnoreLookup(benchmark::State& state) {
  Program p;
  fill(szignore, 10000, state.range(0) != 0, ",private,channel");
  ignorelistchanged();
  const std::string address = "nick42!~user7@dsl99.city.example.com";
  if (state.range(1) == 0) {
    for (auto _ : state) benchmark::DoNotOptimize(doignore(address, "channel"));
  } else {
    for (auto _ : state) {
      const LineNode* found = nullptr;
      for (const LineNode& n : szignore)
        if (findmatch(std::string_view(n.text).substr(0, n.text.find(',')), address)) {
          found = &n;
          break;
        }
      benchmark::DoNotOptimize(found);
    }
  }
}
BENCHMARK(BM_IgnoreLookup)->ArgNames({"wild", "walk"})->Args({0, 0})->Args({0, 1})->Args({1, 0});

}  // namespace
}  // namespace quib
