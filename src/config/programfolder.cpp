#include "config/programfolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "config/settings.h"

namespace quib {

namespace {

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string homeFolder() {
  std::string home = environment("HOME");
  if (home.empty())
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  return home;
}

std::string executableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : withSlash(exe.parent_path().string());
}

}  // namespace

std::string GetPathh() {
  const std::string beside = executableFolder();
  std::error_code ec;
  if (!beside.empty() && std::filesystem::is_regular_file(beside + "quib.ini", ec)) return beside;
  std::string folder = environment("QUIB_HOME");
  if (folder.empty()) {
    const std::string config = environment("XDG_CONFIG_HOME");
    // Only an absolute path counts; a relative one would depend on where we were started.
    if (!config.empty() && config.front() == '/')
      folder = withSlash(config) + "quib";
    else
      folder = withSlash(homeFolder()) + ".config/quib";
  }
  std::filesystem::create_directories(folder, ec);  // a failure shows later as unsaved settings
  return withSlash(folder);
}

std::string makeszini(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (file.empty()) return szPATH + "quib.ini";
  if (slash == std::string_view::npos) return szPATH + std::string(name);
  return std::string(name);
}

}  // namespace quib
