// Windows in bulk through the real front end, offscreen: making channel and
// query windows by the thousand, the memory each one holds, and the end of
// the program with all of them open. Each should cost the same whether a
// hundred or ten thousand windows are already there.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <fmt/printf.h>
#include <string>

#include "benchprogram.h"
#include "app/entrypoints.h"
#include "app/startup.h"
#include "app/window.h"
#include "subsystems.h"
#include "support/resetprogram.h"
#include "support/tempdir.h"
#include "ui/qtwindowservices.h"

namespace quib::bench {

namespace {

enum class Kind { Channel, Query };

// Bytes the heap hands out now, the toolkit's and ours.
double heapBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

std::string windowName(Kind kind, int i) {
  return kind == Kind::Channel ? fmt::sprintf("#c%05d", i) : fmt::sprintf("q%05d", i);
}

// A started program with a shown frame, its own settings folder, and no
// window but the status window. A kept size of the channel windows (as a
// closed channel leaves) has each new one cascaded from the one before.
class Started {
 public:
  explicit Started(bool keptSize = false) {
    home_.write("quib.ini",
                std::string("[Quib]\nuser=Quib User\nemail=quser@example.org\nnick=quser\n"
                            "[Options]\noptions3=0,0\n") +
                    (keptSize ? "[Windows]\nwchannel=0,400,0,300,0\n" : ""));
    ::setenv("QUIB_HOME", home_.folder().c_str(), 1);
    test::resetProgram();
    platform = &services_;
    wireSubsystems();
    StartUp("");
    settle();
  }
  ~Started() {
    if (!ended_) end();
    platform = nullptr;
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  // What the loop has waiting: paints, activation, deletions.
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // As a flood of joins comes: the loop runs between reads of some hundred
  // windows each (in one long burst the toolkit's queue of posted events
  // grows, and each new event is compared with those waiting).
  void open(Kind kind, int count) {
    for (int i = 0; i < count; ++i) {
      MakeNewWindow(windowName(kind, i));
      if (i % 100 == 99) settle();
    }
    settle();
  }
  // The orderly end, as a close of the frame runs it.
  void end() {
    ended_ = true;
    FrameClose(false);
    AfterLoop();
    settle();
  }

 private:
  // The toolkit comes before the window services.
  QApplication& app_ = application();
  test::TempDir home_;
  ui::QtWindowServices services_;
  bool ended_ = false;
};

void opening(benchmark::State& state, Kind kind, bool keptSize = false) {
  const int count = static_cast<int>(state.range(0));
  double bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Started program(keptSize);
      const double before = heapBytes();
      state.ResumeTiming();
      program.open(kind, count);
      state.PauseTiming();
      bytes += heapBytes() - before;
    }
    state.ResumeTiming();
  }
  state.counters["windows_per_s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_window"] =
      bytes / static_cast<double>(count) / static_cast<double>(state.iterations());
}

void ending(benchmark::State& state, Kind kind) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Started program;
    program.open(kind, count);
    state.ResumeTiming();
    program.end();
  }
}

}  // namespace

static void BM_ChannelWindowsOpen(benchmark::State& state) { opening(state, Kind::Channel); }
BENCHMARK(BM_ChannelWindowsOpen)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_ChannelWindowsOfAKeptSizeOpen(benchmark::State& state) {
  opening(state, Kind::Channel, true);
}
BENCHMARK(BM_ChannelWindowsOfAKeptSizeOpen)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_QueryWindowsOpen(benchmark::State& state) { opening(state, Kind::Query); }
BENCHMARK(BM_QueryWindowsOpen)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_EndWithChannelWindowsOpen(benchmark::State& state) { ending(state, Kind::Channel); }
BENCHMARK(BM_EndWithChannelWindowsOpen)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace quib::bench
