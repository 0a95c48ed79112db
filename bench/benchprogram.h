#pragma once
// A program for a benchmark: the headless platform, the subsystems put
// together, every global at its start value, the nick "me" and a settings
// folder of its own that goes when the program does.

#include <string>

#include "support/headless.h"

class QApplication;

namespace quib {
struct WindowRecord;
}

namespace quib::bench {

// The one toolkit application of the benchmark process, offscreen unless the
// environment names a platform. Every benchmark with real widgets shares it:
// a process may hold only one.
QApplication& application();

class BenchProgram {
 public:
  BenchProgram();
  ~BenchProgram();
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  // A channel window of this size in the fixed font, as printing sees it,
  // without the rest of a window's making.
  WindowRecord* channelWindow(int width, int height);

  // The settings folder, ending in "/".
  const std::string& folder() const { return folder_; }

  test::HeadlessWindows win;

 private:
  std::string folder_;
};

}  // namespace quib::bench
