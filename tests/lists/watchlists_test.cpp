// Which entry of the ignore, auto-op and protect lists answers for an
// address: the kinds and exceptions of ignores, the channels of auto-ops and
// protections, and the first entry in list order whatever the index does to
// find it fast.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "lists/autoop.h"
#include "lists/ignore.h"
#include "lists/maskindex.h"
#include "net/connection.h"
#include "net/flood.h"
#include "remote/masks.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

void fill(LineList& list, const Lines& entries) {
  list.freelines();
  for (const std::string& e : entries) list.aline(e, false, 0);
}

std::string textof(const LineNode* node) {
  return node ? node->text : "(none)";
}

class WatchListsTest : public QuibTest {};

struct IgnoreCase {
  Lines entries;
  std::string address;
  std::string kind;
  std::string expected;  // the entry that ignores, or "(none)"
};

TEST_F(WatchListsTest, IgnoreAnswersWithTheFirstEntryCoveringTheKind) {
  const IgnoreCase cases[] = {
      // A kind list covers only its kinds; no list and "all" cover every one.
      {{"*!*@h1,ctcp"}, "bob!u@h1", "ctcp", "*!*@h1,ctcp"},
      {{"*!*@h1,ctcp"}, "bob!u@h1", "private", "(none)"},
      {{"*!*@h1"}, "bob!u@h1", "invite", "*!*@h1"},
      {{"*!*@h1,notice,all"}, "bob!u@h1", "channel", "*!*@h1,notice,all"},
      {{"*!*@h1,CTCP"}, "bob!u@h1", "ctcp", "*!*@h1,CTCP"},
      // Without a kind any matching entry answers.
      {{"*!*@h1,ctcp"}, "bob!u@h1", "", "*!*@h1,ctcp"},
      // The first entry that covers the kind, in list order, wherever each
      // entry is indexed.
      {{"bob!*@*,notice", "*!*@h1,private", "*!*@*.h1"}, "bob!u@h1", "private", "*!*@h1,private"},
      {{"*!*@*,private", "bob!*@*,private"}, "bob!u@x.y", "private", "*!*@*,private"},
      {{"*!*@*.example.org", "*!*@a.example.org"}, "x!y@a.example.org", "", "*!*@*.example.org"},
      {{"*!*@*ample.org"}, "x!y@a.example.org", "", "*!*@*ample.org"},
      {{"*!*@a.example.org"}, "x!y@b.example.org", "", "(none)"},
      {{"b?b!*@*"}, "BOB!u@h", "", "b?b!*@*"},
      // An exception wins over any ignore, before or after it, for its kinds.
      {{"*!*@h1", "bob!*@*,except"}, "bob!u@h1", "private", "(none)"},
      {{"bob!*@*,except,ctcp", "*!*@h1"}, "bob!u@h1", "ctcp", "(none)"},
      {{"bob!*@*,except,ctcp", "*!*@h1"}, "bob!u@h1", "private", "*!*@h1"},
      {{"bob!*@*,except", "*!*@h1"}, "amy!u@h1", "private", "*!*@h1"},
      // Control bytes are only characters of the mask.
      {{"bo\x02"
        "b!*@*"},
       "bo\x02"
       "b!u@h",
       "",
       "bo\x02"
       "b!*@*"},
  };
  for (const IgnoreCase& c : cases) {
    fill(szignore, c.entries);
    ignorelistchanged();
    EXPECT_EQ(textof(doignore(c.address, c.kind)), c.expected)
        << c.address << " for '" << c.kind << "' with " << c.entries.front();
  }
}

TEST_F(WatchListsTest, AutoOpAndProtectTestTheChannelsOfTheFirstEntry) {
  fill(szop, {"*!*@h1,#a,#b", "amy!*@*", "*!*@h2,#c"});
  fill(szprotect, {"carol,#a", "Dave"});
  oplistschanged();
  struct Case {
    const LineNode* found;
    std::string expected;
  };
  const Case cases[] = {
      {doopnick("bob!u@h1", "#a"), "*!*@h1,#a,#b"},
      {doopnick("bob!u@h1", "#B"), "*!*@h1,#a,#b"},
      {doopnick("bob!u@h1", "#c"), "(none)"},
      // The first matching entry decides; a later one is not tried.
      {doopnick("amy!u@h1", "#c"), "(none)"},
      {doopnick("amy!u@elsewhere", "#c"), "amy!*@*"},
      {findop("amy!u@h1"), "*!*@h1,#a,#b"},
      {findop("zed!u@h3"), "(none)"},
      {doprotectnick("CAROL", "#a"), "carol,#a"},
      {doprotectnick("carol", "#b"), "(none)"},
      {doprotectnick("carol", ""), "carol,#a"},
      {doprotectnick("dave", "#z"), "Dave"},
      // Protect entries are nicks: a wildcard is only a character.
      {doprotectnick("d*", ""), "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(textof(c.found), c.expected);
}

TEST_F(WatchListsTest, EditsReachTheLookupsAtOnce) {
  arauto(ListEdit::Add, "bob", "#a");
  EXPECT_EQ(textof(doopnick("bob!u@h", "#a")), "bob!*@*,#a");
  arauto(ListEdit::Remove, "bob", "");
  EXPECT_EQ(textof(findop("bob!u@h")), "(none)");
  arignore(ListEdit::Add, "*!*@spam", ",private", 0);
  EXPECT_EQ(textof(doignore("x!y@spam", "private")), "*!*@spam,private");
  arignore(ListEdit::Remove, "*!*@spam", ",private", 0);
  EXPECT_EQ(textof(doignore("x!y@spam", "private")), "(none)");
  arprotect(ListEdit::Add, "carol", "");
  EXPECT_EQ(textof(doprotectnick("carol", "#x")), "carol");
  // An exception inside a broader ignore stands beside it, and goes alone.
  arignore(ListEdit::Add, "*!*@h1", "", 0);
  arignore(ListEdit::Add, "x!*@h1", ",except", 0);
  EXPECT_EQ(textof(doignore("y!u@h1", "private")), "*!*@h1");
  EXPECT_EQ(textof(doignore("x!u@h1", "private")), "(none)");
  arignore(ListEdit::Remove, "x!*@h1", ",except", 0);
  EXPECT_EQ(textof(doignore("x!u@h1", "private")), "*!*@h1");
}

// The index against a plain walk of the list: random masks built from the
// pieces people write, random addresses, the same first entry every time.
TEST_F(WatchListsTest, IndexFindsWhatAWalkOfTheListFinds) {
  std::mt19937 rng(7);
  const std::vector<std::string> nicks = {"bob", "amy", "b*", "*", "?my", "carol", "*o*"};
  const std::vector<std::string> users = {"*", "u", "~u", "*u", "x?"};
  const std::vector<std::string> hosts = {"h1",          "*",     "*.example.org", "a.example.org",
                                          "*ample.org",  "10.0.0.*", "*.org", "b.example.org",
                                          "*.example.*", "h?"};
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  LineList list;
  for (int i = 0; i < 400; ++i)
    list.aline(pick(nicks) + "!" + pick(users) + "@" + pick(hosts), false, 0);
  // Masks without "!" and "@" stand among the others too.
  list.aline("*example*", false, 0);
  list.aline("bob", false, 0);
  MaskIndex index;
  index.rebuild(list, [](const LineNode&) { return true; });
  const std::vector<std::string> addrNicks = {"bob", "amy", "carol", "zed", "Bob"};
  const std::vector<std::string> addrHosts = {"h1",       "a.example.org", "b.example.org",
                                              "10.0.0.5", "c.d.example.org", "h2", "x.org"};
  for (int i = 0; i < 2000; ++i) {
    const std::string address =
        pick(addrNicks) + "!" + pick({"u", "~u", "xy"}) + "@" + pick(addrHosts);
    // accept turns some entries down, as a kind or channel test would.
    for (const bool picky : {false, true}) {
      auto accept = [&](const LineNode& n) { return !picky || n.text.size() % 2 == 0; };
      const LineNode* walked = nullptr;
      for (const LineNode& n : list)
        if (findmatch(n.text, address) && accept(n)) {
          walked = &n;
          break;
        }
      EXPECT_EQ(textof(index.first(address, accept)), textof(walked)) << address;
      EXPECT_EQ(index.first(address, accept), walked) << address;
    }
  }
}

TEST_F(WatchListsTest, AMaskOfManyStarsIsMatchedLikeAnyOther) {
  std::string mask;
  for (int i = 0; i < 300; ++i) mask += "*a";
  mask += "!*@*";
  fill(szignore, {mask});
  ignorelistchanged();
  EXPECT_EQ(doignore(std::string(200, 'a') + "b!u@h", "private"), nullptr);
  EXPECT_NE(doignore(std::string(400, 'a') + "!u@h", "private"), nullptr);
}

// A host that fills its share of the flood queue is ignored through the
// list for the flood-ignore seconds, and the entry goes again after them.
TEST_F(WatchListsTest, TheFloodQueueIgnoresAFloodingHostForItsSeconds) {
  makeStatus();
  resetConnection();
  flood = FloodLimits{};
  flood.maxqm = 2;
  flood.fqit = 3;
  floodsender = {"bob", "u@host.a"};
  for (int i = 0; i < 3; ++i) AddLineToQueue("NOTICE bob :answer\n", 1);
  EXPECT_EQ(textof(doignore("bob!u@host.a", "notice")), "*!u@host.a" + std::string(kAllIgnoreKinds));
  EXPECT_EQ(opt.ignore, 1);
  EXPECT_EQ(doignore("bob!u@host.b", "notice"), nullptr);
  for (int i = 0; i < 3; ++i) lifecycle::announce(lifecycle::Moment::Tick);
  EXPECT_EQ(doignore("bob!u@host.a", "notice"), nullptr);
  EXPECT_TRUE(szignore.empty());
  const auto printed = lines(statwin);
  EXPECT_NE(std::find(printed.begin(), printed.end(),
                      "*** Removed *!u@host.a from ignore list"),
            printed.end());
  resetConnection();
  flood = FloodLimits{};
}

}  // namespace
}  // namespace quib::test
