// The wildcard matcher on 100,000 address/mask pairs, as the user, ignore
// and auto-op lists try them: masks of the five types, about a third of
// them naming the address they meet, the rest another one.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "remote/masks.h"

namespace quib {

namespace {

constexpr int kPairs = 100000;

std::string address(std::mt19937& random) {
  const auto n = [&](unsigned range) { return std::to_string(random() % range); };
  if (random() % 4 == 0)
    return "nick" + n(5000) + "!~u" + n(900) + "@10." + n(256) + "." + n(256) + "." + n(256);
  return "Nick" + n(5000) + "!user" + n(900) + "@host" + n(300) + ".isp" + n(40) + ".example.org";
}

std::vector<std::pair<std::string, std::string>> pairs() {
  std::mt19937 random(2024);
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(kPairs);
  for (int i = 0; i < kPairs; ++i) {
    const std::string text = address(random);
    std::string mask = random() % 3 == 0 ? text : address(random);
    donickaddr(mask, static_cast<int>(random() % 5));
    out.emplace_back(std::move(mask), text);
  }
  return out;
}

void BM_FindMatchPairs(benchmark::State& state) {
  const auto all = pairs();
  std::size_t matched = 0;
  for (auto _ : state) {
    for (const auto& [mask, text] : all) matched += findmatch(mask, text) ? 1 : 0;
    benchmark::DoNotOptimize(matched);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPairs);
  state.counters["matched"] =
      static_cast<double>(matched) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindMatchPairs)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quib
