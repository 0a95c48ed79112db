// The real front end, offscreen: from start-up to a shown frame with 50
// channel windows placed from quib.ini, and the options dialog's opening.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <fmt/printf.h>
#include <string>

#include "benchprogram.h"
#include "app/entrypoints.h"
#include "app/startup.h"
#include "app/window.h"
#include "subsystems.h"
#include "support/resetprogram.h"
#include "support/tempdir.h"
#include "ui/mainframe.h"
#include "ui/optionsdialog.h"
#include "ui/qtwindowservices.h"

namespace quib::bench {

namespace {

// A settings folder whose [Windows] places 50 channels.
void writeSettings(const test::TempDir& home) {
  std::string ini =
      "[Quib]\nuser=Quib User\nemail=quser@example.org\nnick=quser\nhost=irc.example.org:6667\n"
      "[Options]\noptions3=0,0\n[Windows]\n";
  // The first number wraps every 20 channels and the third every 30, while 400 and 300 stay fixed:
  // channel 25 gives #chan25=50,400,200,300,0.
  for (int i = 0; i < 50; ++i)
    ini += fmt::sprintf("#chan%d=%d,400,%d,300,0\n", i, 10 * (i % 20), 8 * (i % 30));
  home.write("quib.ini", ini);
}

// Runs the loop until the frame has been shown and painted.
void untilShown() {
  // The number of passes is fixed; each one returns once no events are pending or after about 5
  // ms, so the wait is roughly 250 ms at most.
  for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

static void BM_StartToShownFrameWithFiftyChannels(benchmark::State& state) {
  application();
  for (auto _ : state) {
    // Every iteration starts from a new folder and a reset program, prepared with the clock
    // stopped.
    state.PauseTiming();
    test::TempDir home;
    writeSettings(home);
    ::setenv("QUIB_HOME", home.folder().c_str(), 1);
    test::resetProgram();
    ui::QtWindowServices services;
    platform = &services;
    wireSubsystems();
    state.ResumeTiming();
    StartUp("");
    // These names, #chan0 to #chan49, are the keys writeSettings put under [Windows].
    for (int i = 0; i < 50; ++i) MakeNewWindow(fmt::sprintf("#chan%d", i));
    untilShown();
    state.PauseTiming();
    FrameClose(false);
    AfterLoop();
    // services is local to this iteration, so the global pointer to it is cleared before it goes
    // out of scope.
    platform = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToShownFrameWithFiftyChannels)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_OptionsDialogOpens(benchmark::State& state) {
  application();
  test::TempDir home;
  writeSettings(home);
  ::setenv("QUIB_HOME", home.folder().c_str(), 1);
  test::resetProgram();
  ui::QtWindowServices services;
  platform = &services;
  wireSubsystems();
  // One started program serves all iterations; starting it before the loop keeps it out of the
  // measured time.
  StartUp("");
  for (auto _ : state) {
    ui::OptionsDialog dialog(nullptr);
    dialog.show();
    QApplication::processEvents();
    state.PauseTiming();
    dialog.done(QDialog::Rejected);
    state.ResumeTiming();
  }
  FrameClose(false);
  AfterLoop();
  platform = nullptr;
}
BENCHMARK(BM_OptionsDialogOpens)->Unit(benchmark::kMillisecond);

}  // namespace quib::bench
