// Where the settings live.

#include "config/programfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "configtest.h"

namespace quib::test {
namespace {

// Sets an environment variable for the length of a test.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ProgramFolder : public ConfigTest {};

TEST_F(ProgramFolder, SettingsFileNames) {
  const std::pair<const char*, std::string> cases[] = {
      {"", szPATH + "quib.ini"},         {"other/", szPATH + "quib.ini"},
      {"Mine.INI", szPATH + "Mine.INI"}, {"/etc/quib/q.ini", "/etc/quib/q.ini"},
      {"rel/q.ini", "rel/q.ini"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(makeszini(name), expected) << name;
}

TEST_F(ProgramFolder, QuibHomeComesFirstAndIsCreated) {
  EnvVar home("QUIB_HOME", path("home/quib").c_str());
  EnvVar xdg("XDG_CONFIG_HOME", path("xdg").c_str());
  EXPECT_EQ(GetPathh(), path("home/quib") + "/");
  EXPECT_TRUE(std::filesystem::is_directory(path("home/quib")));
}

TEST_F(ProgramFolder, ThenTheDesktopConfigFolder) {
  EnvVar home("QUIB_HOME", nullptr);
  {
    EnvVar xdg("XDG_CONFIG_HOME", (path("xdg") + "/").c_str());
    EXPECT_EQ(GetPathh(), path("xdg") + "/quib/");
    EXPECT_TRUE(std::filesystem::is_directory(path("xdg/quib")));
  }
  EnvVar xdg("XDG_CONFIG_HOME", "relative/not/used");
  EnvVar user("HOME", path("user").c_str());
  EXPECT_EQ(GetPathh(), path("user") + "/.config/quib/");
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

}  // namespace
}  // namespace quib::test
