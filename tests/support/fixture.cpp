#include "support/fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/frame.h"
#include "app/print.h"
#include "app/window.h"
#include "config/profile.h"
#include "config/settings.h"
#include "subsystems.h"
#include "support/resetprogram.h"

namespace quib::test {

void QuibTest::SetUp() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quibtest-XXXXXX").string();
  home = ::mkdtemp(tmpl.data());
  platform = &win;
  wireSubsystems();
  resetProgram();
  szPATH = home.string() + "/";
  szINI = szPATH + "quib.ini";
  szLBF = szPATH;
  szGetDir = sendpath = szWAVEL = szPATH;
}

void QuibTest::TearDown() {
  resetWindows();
  resetProfiles();
  platform = nullptr;
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

std::string QuibTest::path(const std::string& name) const { return (home / name).string(); }

std::string QuibTest::readFile(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void QuibTest::writeFile(const std::string& name, const std::string& content) const {
  std::ofstream out(path(name), std::ios::binary);
  out << content;
}

Hwnd QuibTest::makeStatus() { return MakeNewWindow(kStatusName); }

std::vector<std::string> QuibTest::lines(Hwnd w) const {
  const WindowRecord* rec = findhwnd(w);
  return rec ? logicalLines(rec) : std::vector<std::string>{};
}

}  // namespace quib::test
