// Printing into long buffers: wrapping to the window width, the cost of one
// line as the buffer grows, and the re-wrap a resize brings.

#include <benchmark/benchmark.h>

#include <string>

#include "app/print.h"
#include "app/wrap.h"
#include "config/options.h"
#include "support/headless.h"

namespace quib {
namespace {

class NullCanvas : public Canvas {
 public:
  void fill(const Rect&, Rgb) override {}
  void text(int, int, std::string_view, const Ink&) override {}
};

// A fresh program with one channel window of the given size.
struct Bench {
  test::HeadlessWindows win;
  WindowRecord* rec = nullptr;

  Bench(int width, int height, int buffer) {
    platform = &win;
    resetWindows();
    resetPrinting();
    opt = Options{};
    opt.sbbs = buffer;
    rec = chnew();
    WindowSpec form;
    form.rect = Rect{0, 0, width, height};
    rec->handle = ws().createWindow(form);
    rec->setName("#bench");
    rec->kind = WindowKind::Channel;
    rec->font = ws().createFont("FixedSys", 12, 400);
    rec->lineHeight = win.fontHeight + 1;
    rec->textWidth = width;
  }
  ~Bench() {
    resetWindows();
    platform = nullptr;
  }
  void resize(int width, int height) {
    win.moveWindow(rec->handle, {0, 0, width, height});
    rec->textWidth = width;
  }
};

// A 200-character chat line with blanks where words end.
std::string chatLine(int n) {
  std::string line = "<nick" + std::to_string(n % 97) + "> ";
  for (int i = 0; line.size() < 200; ++i) line += "word" + std::to_string((n + i) % 13) + " ";
  line.resize(200);
  return line;
}

void BM_PrintWrappedToTheWindow(benchmark::State& state) {
  const int lines = 100000;
  Bench b(800, 600, 30000);
  const std::string text = chatLine(1);
  for (auto _ : state) {
    for (int i = 0; i < lines; ++i) {
      Print(b.rec, text, kNormal, {.mw = 0});
    }
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["display lines"] = b.rec->lineCount();
}
BENCHMARK(BM_PrintWrappedToTheWindow)->Unit(benchmark::kMillisecond);

// One Print into a following window whose buffer is full: the same cost
// whether the buffer holds a thousand lines or thirty thousand.
void BM_PrintIntoAFullBuffer(benchmark::State& state) {
  const int buffer = static_cast<int>(state.range(0));
  Bench b(800, 600, buffer);
  const std::string text = chatLine(2);
  while (b.rec->lineCount() < buffer) {
    Print(b.rec, text, kNormal, {.mw = 0});
  }
  for (auto _ : state) {
    Print(b.rec, text, kNormal, {.mw = 0});
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintIntoAFullBuffer)->Arg(1000)->Arg(30000);

// The first paint after a resize re-wraps only what is on screen.
void BM_RepaintAfterAResize(benchmark::State& state) {
  Bench b(800, 600, 30000);
  for (int i = 0; i < 5000; ++i) {
    Print(b.rec, chatLine(i), kNormal, {.mw = 0});
  }
  NullCanvas canvas;
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    b.resize(wide ? 1000 : 640, 600);
    RePaint(b.rec, canvas, textArea(b.rec));
  }
  state.counters["buffer lines"] = b.rec->lineCount();
}
BENCHMARK(BM_RepaintAfterAResize)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quib
