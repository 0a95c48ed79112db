#pragma once
// The real program with its Qt front end in the test's own process,
// offscreen and without a server: a settings folder of its own, the
// platform, the subsystems put together and start-up. Each case starts one
// and ends it, so the last one's shutdown leaves nothing behind.

#include <QApplication>
#include <QByteArray>
#include <QTest>
#include <QTimer>
#include <memory>
#include <utility>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/startup.h"
#include "app/window.h"
#include "subsystems.h"
#include "support/tempdir.h"
#include "ui/childwindow.h"
#include "ui/qtinput.h"
#include "ui/qtnetservices.h"
#include "ui/qtwindowservices.h"

namespace quib::test {

// The front end's window for a logic window.
inline ui::ChildWindow* childOf(Hwnd window) {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* child = qobject_cast<ui::ChildWindow*>(widget);
    if (child && child->handle() == window) return child;
  }
  return nullptr;
}

class FrontEndProgram {
 public:
  // The identity every case logs on with.
  FrontEndProgram() {
    home.write("quib.ini", "[Quib]\nuser=Quib Tester\nemail=tester@example.org\nnick=me\n");
  }
  ~FrontEndProgram() {
    if (!services) return;
    close();
    AfterLoop();
    platform = nullptr;
  }
  FrontEndProgram(const FrontEndProgram&) = delete;
  FrontEndProgram& operator=(const FrontEndProgram&) = delete;

  // Starts the program on what home holds; false when start-up failed.
  bool start() {
    qputenv("QUIB_HOME", QByteArray::fromStdString(home.folder()));
    resetFrame();
    resetWindows();
    network = std::make_unique<QtNetServices>();
    services = std::make_unique<ui::QtWindowServices>();
    platform = services.get();
    ui::installInput(*services);
    wireSubsystems();
    return StartUp("");
  }
  // The frame closes as the desktop session's end closes it; the rest of the
  // shutdown follows when the program goes.
  void close() {
    if (!std::exchange(closed_, true)) FrameClose(false);
  }
  // The setup dialog of a first start waits on the event loop; this closes it.
  static void closeFirstStartDialog() {
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QTest::qWait(100);
  }

  TempDir home;
  std::unique_ptr<QtNetServices> network;
  std::unique_ptr<ui::QtWindowServices> services;

 private:
  bool closed_ = false;
};

}  // namespace quib::test
