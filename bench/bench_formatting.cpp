// Printing lines full of formatting codes beside plain lines of the same
// text: the codes are read while wrapping, and the cost per line should stay
// near the plain one.

#include <benchmark/benchmark.h>

#include <string>

#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "support/headless.h"

namespace quib {
namespace {

constexpr int kLines = 200000;

// A chat line of about 200 characters; styled, every word carries codes:
// bold, colours with backgrounds, underline, italic, reverse and resets;
// sparse, one word in eight does, and another is written in UTF-8.
enum class Codes { None, Every, Sparse };
std::string chatLine(int n, Codes codes) {
  static const char* const kCodes[] = {"\x02", "\x03" "4", "\x03" "12,1", "\x1f", "\x1d", "\x16",
                                      "\x0f", "\x03" "99"};
  // The same words either way: about 200 characters shown.
  std::string line = "<nick" + std::to_string(n % 97) + "> ";
  for (int i = 0, shown = static_cast<int>(line.size()); shown < 200; ++i) {
    const bool styled = codes == Codes::Every || (codes == Codes::Sparse && i % 8 == 3);
    const std::string word =
        codes == Codes::Sparse && i % 8 == 6 ? "caf\xC3\xA9" : "word" + std::to_string((n + i) % 13);
    if (styled) line += kCodes[(n + i) % 8];
    line += word;
    if (styled && i % 2) line += "\x0f";
    line += " ";
    shown += static_cast<int>(word.size()) + 1;
  }
  return line;
}

void printLines(benchmark::State& state, Codes codes) {
  test::HeadlessWindows win;
  platform = &win;
  resetWindows();
  resetPrinting();
  opt = Options{};
  opt.sbbs = 500;
  WindowRecord* rec = chnew();
  WindowSpec form;
  form.rect = Rect{0, 0, 800, 600};
  rec->handle = ws().createWindow(form);
  rec->setName("#bench");
  rec->kind = WindowKind::Channel;
  rec->font = ws().createFont("FixedSys", 12, 400);
  rec->lineHeight = win.fontHeight + 1;
  rec->textWidth = 800;
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) texts.push_back(chatLine(i, codes));
  for (auto _ : state)
    for (int i = 0; i < kLines; ++i) Print(rec, texts[i % 64], kNormal, {.mw = 0});
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["per line"] = benchmark::Counter(
      static_cast<double>(kLines) * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  resetWindows();
  platform = nullptr;
}

void BM_PrintPlainLines(benchmark::State& state) {
  printLines(state, Codes::None);
}
BENCHMARK(BM_PrintPlainLines)->Unit(benchmark::kMillisecond);

void BM_PrintLinesFullOfCodes(benchmark::State& state) {
  printLines(state, Codes::Every);
}
BENCHMARK(BM_PrintLinesFullOfCodes)->Unit(benchmark::kMillisecond);

void BM_PrintLinesWithAFewCodes(benchmark::State& state) {
  printLines(state, Codes::Sparse);
}
BENCHMARK(BM_PrintLinesWithAFewCodes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
