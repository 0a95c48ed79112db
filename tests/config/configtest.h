#pragma once
// A program folder of its own per test, with every setting at its first-start
// value and the settings file inside that folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/profile.h"
#include "config/settings.h"
#include "support/tempdir.h"

namespace quib::test {

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProfiles();
    resetSettings();
    szPATH = dir.folder();
    szINI = szPATH + "quib.ini";
  }
  void TearDown() override {
    resetProfiles();
    resetSettings();
  }

  std::string path(const std::string& name) const { return dir.path(name); }
  std::string read(const std::string& name) const { return dir.read(name); }
  void write(const std::string& name, const std::string& content) const {
    dir.write(name, content);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir.path(name)); }
  // Names in the folder, to see that no temporary file is left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.folder()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> texts(const LineList& list) {
    std::vector<std::string> out;
    for (const LineNode& n : list) out.push_back(n.text);
    return out;
  }
  static LineList listOf(const std::vector<std::string>& entries) {
    LineList list;
    for (const std::string& e : entries) list.aline(e, false, 0);
    return list;
  }
  // Permissions do not stop root from reading.
  static bool permissionsApply() { return ::geteuid() != 0; }

  TempDir dir;
};

}  // namespace quib::test
