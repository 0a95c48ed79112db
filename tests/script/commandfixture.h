#pragma once
// Commands typed in a window, against a connection whose
// far end is a socket pair, in a few windows: the status window, channels
// #a (we are an op, as is carol) and #b (we are not), a query with bob and
// the Message Window.

#include <algorithm>
#include <string>
#include <string_view>

#include "irc/linefixture.h"
#include "script/commands.h"
#include "script/evaluate.h"

namespace quib::test {

class CommandTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    resetCommands();
    Connected = true;
    a = channel("#a", {"bob", "dan"});
    user("me", a, kNickSet, kStatusOp);
    user("carol", a, kNickSet, kStatusOp);
    b = channel("#b", {"me", "bob"});
    bob = open("bob");
    messages = open(kMessageWindowName);
  }
  void TearDown() override {
    resetCommands();
    LineTest::TearDown();
  }

  // A line typed in the window goes through the evaluator; a remote
  // handler's command is handed to the table as the evaluator hands it over
  // (without "/" and a leading "." for quiet, cut at blanks).
  int run(std::string_view line, Hwnd window, bool remote = false) {
    if (!remote) return parseinput(window, line, std::nullopt, Mode::Typed);
    CommandCall call;
    call.window = window;
    call.remote = true;
    if (!line.empty() && line[0] == '/') line.remove_prefix(1);
    if (!line.empty() && line[0] == '.') {
      call.show = false;
      line.remove_prefix(1);
    }
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t blank = std::min(line.find(' ', at), line.size());
      if (blank > at) call.words.emplace_back(line.substr(at, blank - at));
      at = blank + 1;
    }
    return runcommand(call);
  }

  // The window a case names: "" is the status window.
  Hwnd named(const std::string& name) const {
    if (name.empty()) return status;
    const WindowRecord* rec = exists(name);
    return rec ? rec->handle : 0;
  }

  // Every window empty and nothing waiting on the server's side.
  void clearAll() {
    for (const auto& rec : szch) rec->buffer.freelines();
    LWBlank = false;
    sent();
  }

  WindowRecord* a = nullptr;
  WindowRecord* b = nullptr;
  WindowRecord* bob = nullptr;
  WindowRecord* messages = nullptr;
};

}  // namespace quib::test
