#include "benchprogram.h"

#include <QApplication>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "app/window.h"
#include "config/settings.h"
#include "subsystems.h"
#include "support/resetprogram.h"

namespace quib::bench {

QApplication& application() {
  static int argc = 1;
  static char name[] = "quib_bench";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: it would go after the windows' statics at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

BenchProgram::BenchProgram() {
  std::string folder = (std::filesystem::temp_directory_path() / "quibbench-XXXXXX").string();
  folder_ = std::string(::mkdtemp(folder.data())) + "/";
  platform = &win;
  wireSubsystems();
  test::resetProgram();
  szPATH = folder_;
  szINI = szPATH + "quib.ini";
  szNickName = {"me", ""};
}

WindowRecord* BenchProgram::channelWindow(int width, int height) {
  WindowRecord* rec = chnew();
  WindowSpec form;
  form.rect = Rect{0, 0, width, height};
  rec->handle = ws().createWindow(form);
  rec->setName("#bench");
  rec->kind = WindowKind::Channel;
  rec->font = ws().createFont("FixedSys", 12, 400);
  rec->lineHeight = win.fontHeight + 1;
  rec->textWidth = width;
  return rec;
}

BenchProgram::~BenchProgram() {
  test::resetProgram();
  platform = nullptr;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace quib::bench
