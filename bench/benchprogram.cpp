#include "benchprogram.h"

#include <stdlib.h>

#include <filesystem>

#include "app/window.h"
#include "config/settings.h"
#include "subsystems.h"
#include "support/resetprogram.h"

namespace quib::bench {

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

BenchProgram::~BenchProgram() {
  test::resetProgram();
  platform = nullptr;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace quib::bench
