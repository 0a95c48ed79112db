// The links list: the collected LINKS reply shown as a tree of servers, in
// the list box or as text, and its menu.
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/hooks.h"
#include "irc/linefixture.h"
#include "lists/links.h"

namespace quib::test {
namespace {

std::string ranLine;

class LinksTest : public LineTest {
 protected:
  // One LINKS reply: (server, hub, hops and description) per line.
  void links(const std::vector<std::array<const char*, 3>>& servers) {
    for (const auto& [name, hub, rest] : servers)
      line(fmt::sprintf(":irc.test 364 me %s %s :%s", name, hub, rest));
    line(":irc.test 365 me * :End of LINKS list");
  }
  Lines rows() const { return win.windows.at(linkswin).list; }
};

TEST_F(LinksTest, ServersShowUnderTheirHubs) {
  struct Case {
    std::vector<std::array<const char*, 3>> reply;  // in arrival order
    Lines rows;
  };
  const Case cases[] = {
      // The reply lists the hub's servers after it; the list keeps them newest first.
      {{{"d", "a", "1 dee"}, {"c", "b", "2 cee"}, {"b", "a", "1 bee"}, {"a", "a", "0 root"}},
       {"a (0) root", "\tb (1) bee", "\t\tc (2) cee", "\td (1) dee"}},
      // A server whose hub is not in the tree comes afterwards with its own.
      {{{"y", "x", "4"}, {"x", "gone", "3 lost"}, {"a", "A", "0 root"}},
       {"a (0) root", "x (3) lost", "\ty (4)"}},
      // Without a server linked to itself nothing is shown.
      {{{"b", "a", "1 bee"}}, {}},
      // A masked hub name takes the servers it matches.
      {{{"leaf.de", "*.de", "2 leaf"}, {"*.de", "a", "1 masked"}, {"a", "a", "0 root"}},
       {"a (0) root", "\t*.de (1) masked", "\t\tleaf.de (2) leaf"}},
  };
  for (const Case& c : cases) {
    links(c.reply);
    EXPECT_EQ(rows(), c.rows);
    EXPECT_TRUE(szlinks.empty());
  }
  EXPECT_EQ(win.windows.at(linkswin).tabs.size(), 20u);
  EXPECT_EQ(win.windows.at(linkswin).tabs[3], 3 * win.charWidth);
}

TEST_F(LinksTest, MalformedLinesAreDropped) {
  line(":irc.test 364 me a,b a :0 comma in the name");
  line(":irc.test 364 me c c,d :0 comma in the hub");
  line(":irc.test 364 me onlyserver");
  links({{"a", "a", "0 root"}});
  EXPECT_EQ(rows(), (Lines{"a (0) root"}));
}

TEST_F(LinksTest, LongChainOfServersIsShownWhole) {
  // Each server hangs under the one before: no recursion may run that deep,
  // and the indent stops at the last tab stop.
  constexpr int kServers = 20000;
  line(":irc.test 364 me s0 s0 :0 root");
  for (int i = 1; i < kServers; ++i)
    line(fmt::sprintf(":irc.test 364 me s%d s%d :%d", i, i - 1, i));
  line(":irc.test 365 me * :End of LINKS list");
  ASSERT_EQ(rows().size(), static_cast<std::size_t>(kServers));
  EXPECT_EQ(rows()[5], std::string(5, '\t') + "s5 (5)");
  EXPECT_EQ(rows().back(), std::string(20, '\t') + fmt::sprintf("s%d (%d)", kServers - 1, kServers - 1));
}

TEST_F(LinksTest, TextDisplayColoursByDepth) {
  opt.linksbox = 0;
  links({{"c", "b", "2"}, {"b", "a", "1"}, {"a", "a", "0 root"}});
  EXPECT_EQ(shown(linkswin), (std::vector<Shown>{{"a (0) root", 0}, {" b (1)", 1}, {"  c (2)", 2}}));
}

TEST_F(LinksTest, MenuConnectsCopiesAndSwitches) {
  runCommandLine = [](Hwnd, const std::string& command, const std::string& params) {
    ranLine = command + " " + params;
  };
  links({{"hub.example.org", "irc.test", "1 the hub [10.1.2.3]"},
         {"*.masked", "irc.test", "1 hidden"},
         {"irc.test", "irc.test", "0 here"}});
  struct Case {
    int row, item;
    const char* ran;
    const char* clip;
  };
  const Case cases[] = {
      {2, 3639, "/server $1 10.1.2.3", ""},
      {0, 3639, "/server $1 irc.test", ""},
      {1, 3640, "", "*.masked (1) hidden"},
  };
  for (const Case& c : cases) {
    ranLine.clear();
    win.clip.clear();
    win.windows.at(linkswin).selection = {c.row};
    win.menuChoices.push_back(c.item);
    linksmenu(linkswin);
    EXPECT_EQ(ranLine, c.ran);
    EXPECT_EQ(win.clip, c.clip);
  }
  // A masked server has no address to connect to.
  PerformLink("*.masked (1) hidden");
  EXPECT_EQ(last(status), "*** Server address not available");
  PerformLink("\t*.masked (1) [192.0.2.7]");
  EXPECT_EQ(ranLine, "/server $1 192.0.2.7");

  win.menuChoices.push_back(3641);
  linksmenu(linkswin);
  EXPECT_EQ(opt.linksbox, 0);
  EXPECT_EQ(text(linkswin), (Lines{"irc.test (0) here", " *.masked (1) hidden",
                                  " hub.example.org (1) the hub [10.1.2.3]"}));
  win.menuChoices.push_back(3641);
  linksmenu(linkswin);
  EXPECT_EQ(rows().size(), 3u);
}

}  // namespace
}  // namespace quib::test
