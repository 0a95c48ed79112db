#include "support/fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/frame.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/settings.h"
#include "net/connection.h"
#include "script/clientstate.h"
#include "script/notifylist.h"
#include "subsystems.h"

namespace quib::test {

void QuibTest::SetUp() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quibtest-XXXXXX").string();
  home = ::mkdtemp(tmpl.data());
  platform = &win;
  wireSubsystems();
  resetFrame();
  resetConnection();
  resetWindows();
  resetPrinting();
  resetProfiles();
  resetSettings();
  resetClientState();
  resetNotify();
  opt = Options{};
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

Hwnd QuibTest::makeStatus() { return MakeNewWindow(kStatusName, 0); }

std::vector<std::string> QuibTest::lines(Hwnd w) const {
  std::vector<std::string> out;
  if (const WindowRecord* rec = findhwnd(w))
    for (const LineNode& n : rec->buffer) out.push_back(n.text);
  return out;
}

}  // namespace quib::test
