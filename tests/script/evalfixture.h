#pragma once
// Lines run through the evaluator in the windows of the command fixture.
// "t" is no command, so "t words" reaches the server as "T words": the
// server's end shows the command as the evaluator made it.

#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "script/commandfixture.h"
#include "script/evaluate.h"
#include "script/scripthooks.h"

namespace quib::test {

class EvalTest : public CommandTest {
 protected:
  void TearDown() override {
    pumpEvents = [] {};
    CommandTest::TearDown();
  }

  // The lines as one script, in the window.
  int script(const Lines& lines, Hwnd window, std::optional<std::string> params = std::nullopt,
             Mode mode = Mode::Script) {
    LineList list;
    for (const std::string& l : lines) list.aline(l, false, 0);
    return nparseinput(window, list,
                       params ? std::optional<std::string_view>(*params) : std::nullopt, mode, 0, 0,
                       nullptr);
  }

  void setAliases(const Lines& lines) {
    szals.freelines();
    for (const std::string& l : lines) szals.aline(l, false, 0);
  }

  // What the window shows, separators left out.
  std::vector<Shown> shownIn(const std::string& name) { return shown(named(name)); }
};

}  // namespace quib::test
