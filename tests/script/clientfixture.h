#pragma once
// Tables of typed command lines for the client, settings and list
// commands: each row runs some lines first, then its own line in a window,
// and states what every window shows afterwards, what the server received,
// and what the settings or lists then hold.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "net/flood.h"
#include "script/clientstate.h"
#include "script/commandfixture.h"
#include "lists/notify.h"
#include "script/playqueue.h"
#include "script/timers.h"
#include "lists/autoop.h"
#include "lists/ignore.h"

namespace quib::test {

// A printed line: the window's name ("" the status window), text, colour.
struct Printed {
  std::string window;
  std::string text;
  int colour;
  bool operator==(const Printed&) const = default;
};

inline void PrintTo(const Printed& p, std::ostream* os) {
  *os << '[' << p.window << "] \"" << p.text << "\" colour " << p.colour;
}

struct Row {
  const char* where;  // the window the line is typed in; "" the status window
  const char* line;
  int result;
  std::vector<Printed> printed = {};  // every window, in window order, separators left out
  Lines sent = {};
  std::string state = {};            // what the table's state function shows afterwards
  Lines before = {};                 // typed first, in the same window; their output is dropped
  std::function<void()> setup = {};  // before those lines
  bool remote = false;               // the line comes from a remote definition
};

// The lines of a list, joined by " | ".
inline std::string joined(const LineList& list) {
  std::string out;
  for (const LineNode& n : list) out += (out.empty() ? "" : " | ") + n.text;
  return out;
}

inline void PrintTo(const Row& r, std::ostream* os) {
  *os << r.line;
}

class ClientTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    forget();
  }
  void TearDown() override {
    forget();
    CommandTest::TearDown();
  }

  void forget() {
    resetClientState();
    resetNotify();
    freetimers();
    plf.clear();
    szunignore.freelines();
    dodebuglogging = false;
    wsln.freelines();
  }

  // Logical lines, whatever width the window wraps them to.
  std::vector<Printed> printed() const {
    std::vector<Printed> out;
    for (const auto& rec : szch) {
      const LineNode* last = nullptr;
      for (const LineNode& n : rec->buffer) {
        if (n.text == SP) continue;
        if (last && n.lineNo == last->lineNo) {
          std::size_t skip = 0;
          while (skip < static_cast<std::size_t>(n.indent) && n.text[skip] == ' ') ++skip;
          out.back().text += n.text.substr(skip);
        } else {
          out.push_back({rec->handle == status ? std::string() : rec->name, n.text, n.value});
        }
        last = &n;
      }
    }
    return out;
  }

  void runRow(const Row& row, const std::function<std::string()>& state) {
    if (row.setup) row.setup();
    const Hwnd window = named(row.where);
    for (const std::string& line : row.before) run(line, window);
    clearAll();
    EXPECT_EQ(run(row.line, window, row.remote), row.result);
    EXPECT_EQ(printed(), row.printed);
    EXPECT_EQ(sent(), row.sent);
    if (state) {
      EXPECT_EQ(state(), row.state);
    }
  }
};

}  // namespace quib::test
