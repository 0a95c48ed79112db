// A thousand /timer entries on the main timer: the cost of one second's
// tick while they only count, and while every one of them runs its command.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/connection.h"
#include "script/evaluate.h"
#include "script/timers.h"
#include "support/headless.h"

namespace quib {

namespace {

class Program {
 public:
  Program() {
    std::string folder = (std::filesystem::temp_directory_path() / "quibbench-XXXXXX").string();
    home_ = ::mkdtemp(folder.data());
    platform = &windows_;
    resetWindows();
    resetSettings();
    resetConnection();
    opt = Options{};
    szPATH = home_.string() + "/";
    szINI = szPATH + "quib.ini";
    szNickName = {"me", ""};
    MakeNewWindow(kStatusName);
  }
  ~Program() {
    freetimers();
    resetConnection();
    resetWindows();
    resetSettings();
    platform = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

 private:
  test::HeadlessWindows windows_;
  std::filesystem::path home_;
};

std::tm localnow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// As /timer makes them: endless, in the status window, a command without
// output.
void makeTimers(int delay) {
  for (int i = 1; i <= 1000; ++i) {
    TimerEntry t;
    t.number = i;
    t.delay = delay;
    t.window = statwin;
    t.command = "/set %n 1";
    addtimer(std::move(t));
  }
}

// Counting only: the delay is never reached.
void BM_ThousandTimersCounting(benchmark::State& state) {
  Program program;
  makeTimers(1000000000);
  const std::tm now = localnow();
  for (auto _ : state) timertick(now);
  state.counters["timers"] = static_cast<double>(timerln.size());
}
BENCHMARK(BM_ThousandTimersCounting)->Unit(benchmark::kMicrosecond);

// Every timer runs its command each second.
void BM_ThousandTimersRunning(benchmark::State& state) {
  Program program;
  makeTimers(1);
  const std::tm now = localnow();
  for (auto _ : state) timertick(now);
  state.counters["timers"] = static_cast<double>(timerln.size());
}
BENCHMARK(BM_ThousandTimersRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace quib
