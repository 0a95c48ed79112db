#pragma once
// A fresh program for each test: an empty program folder of its own, the
// headless platform, and every global back at its start value.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/headless.h"

#include "support/logicallines.h"

namespace quib::test {

class QuibTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Path of a file in the program folder.
  std::string path(const std::string& name) const;
  std::string readFile(const std::string& name) const;
  void writeFile(const std::string& name, const std::string& content) const;
  // Creates the status window as start-up does.
  Hwnd makeStatus();
  // The logical lines of a window's buffer, oldest first, whatever width
  // they are wrapped to.
  std::vector<std::string> lines(Hwnd w) const;

  std::filesystem::path home;
  HeadlessWindows win;
};

}  // namespace quib::test
