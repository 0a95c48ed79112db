// Definition lines whose grammar is wrong are named with their line, and
// the lists read at start-up or by /load tell theirs in the status window.
#include "remote/definitioncheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/window.h"
#include "script/evaluate.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

std::vector<std::string> check(std::vector<std::string_view> lines, EventKind kind) {
  std::vector<std::string> out;
  for (const DefinitionFault& f : checkdefinitions(lines, kind))
    out.push_back(std::to_string(f.line) + ": " + f.what);
  return out;
}

TEST(DefinitionCheck, NamesEachWrongLineWithItsNumber) {
  const struct {
    EventKind kind;
    std::vector<std::string_view> lines;
    std::vector<std::string> faults;
  } cases[] = {
      // Sound lines of every form say nothing.
      {EventKind::Event,
       {"; a comment", "rem another", "", "#greet start", "1:ON JOIN:#:/echo hi", "me:5:ON TEXT:*hi*:#:/echo",
        "+2!:ON KICK:#chan:/echo kicked", "1:ON NICK:/echo $nick", "1:ON QUIT:{", "  /echo a",
        "  1:not a definition", "}", "3:mychain:/echo chained", "1:ON MODE:#a:+nt", "#greet end"},
       {}},
      {EventKind::Ctcp, {"1:PING:/echo ping", "5:*:{", "/echo any", "}"}, {}},
      {EventKind::Raw, {"322:*:/echo $parms", "*:*:/echo", "%num:*:/echo"}, {}},
      {EventKind::Event,
       {"ON TEXT /echo", "x:ON TEXT:*:#:/echo", "1:ON TXET:*:#:/echo", "1:ON TEXT:hi:/echo",
        "1:", "1:ON JOIN:{"},
       {"1: no ':' after the level", "2: no level number", "3: there is no event ON TXET",
        "4: ON TEXT needs matchtext:channels:commands", "5: nothing after the level",
        "6: ON JOIN needs channels:commands", "6: the block opened here is never closed"}},
      {EventKind::Event,
       {"#g begin", "1:ON TEXT:*:#:{", "/echo open"},
       {"1: a group line needs start, disabled or end", "2: the block opened here is never closed"}},
      {EventKind::Ctcp, {"1:PING:/echo", "}", "1:VERSION:/echo"}, {"2: a '}' closes no block"}},
      {EventKind::Raw, {"abc:*:/echo", "322"}, {"1: the numeric is not a number"}},
  };
  for (const auto& c : cases) {
    std::string at;
    for (std::string_view l : c.lines) at += std::string(l) + " / ";
    EXPECT_EQ(check(c.lines, c.kind), c.faults) << at;
  }
}

// Start-up finds the program folder itself: point it at the test's folder.
class DefinitionReportTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    ::setenv("QUIB_HOME", home.c_str(), 1);
    resetWindows();  // start-up makes its own status window
  }
  void TearDown() override {
    ::unsetenv("QUIB_HOME");
    QuibTest::TearDown();
  }
};

TEST_F(DefinitionReportTest, ListsReadAtStartAndByLoadTellTheirFaults) {
  writeFile("remote.ini",
            "[Events]\nn0=1:ON JOIN:#:/echo fine\nn1=1:ON TXET:*:#:/echo\n[Raw]\nn0=abc:*:/echo\n");
  ASSERT_TRUE(StartUp(""));
  const std::vector<std::string> shown = lines(statwin);
  const auto told = [&](const std::vector<std::string>& now, const std::string& line) {
    return std::count(now.begin(), now.end(), line);
  };
  EXPECT_EQ(told(shown, "* Remote: Events line 2 (n1 in remote.ini): there is no event ON TXET"), 1);
  EXPECT_EQ(told(shown, "* Remote: Raw line 1 (n0 in remote.ini): the numeric is not a number"), 1);

  writeFile("remote.ini", "[Events]\nn0=1:ON PART:#:{\n");
  const std::size_t before = lines(statwin).size();
  parseinput(statwin, "/load -e remote.ini", std::nullopt, Mode::Typed);
  const std::vector<std::string> now = lines(statwin);
  EXPECT_EQ(told(now, "* Remote: Events line 1 (n0 in remote.ini): the block opened here is never "
                      "closed"),
            1);
  EXPECT_GT(now.size(), before);
}

}  // namespace
}  // namespace quib::test
