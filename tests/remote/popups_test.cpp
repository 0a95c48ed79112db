// Popup menus: how definition lines become numbered menus, which menu a
// right click opens, what a chosen item runs with which nicks, the menu-bar
// menu, the editor's storing, and popup files that are too long or broken.
#include "remote/popups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "config/lists.h"
#include "config/settings.h"
#include "script/commandfixture.h"

namespace quib::test {
namespace {

// A menu as text: "name=number", "-" for a separator, "title[...]" for a
// submenu.
std::string render(const std::vector<MenuItem>& items) {
  std::string out;
  for (const MenuItem& item : items) {
    if (!out.empty()) out += ' ';
    if (!item.children.empty())
      out += item.text + "[" + render(item.children) + "]";
    else if (item.command == 0)
      out += '-';
    else
      out += item.text + "=" + std::to_string(item.command);
  }
  return out;
}

LineList listof(const Lines& lines) {
  LineList list;
  for (const std::string& l : lines) list.aline(l, false, 0);
  return list;
}

struct BuildCase {
  Lines lines;
  const char* menu;
};

void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.menu;
}

class BuildTable : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildTable, NumbersEveryLine) {
  EXPECT_EQ(render(newpop(listof(GetParam().lines), 1224)), GetParam().menu);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BuildTable,
    ::testing::Values(
        BuildCase{{"Op:/mode # +o $1", "Modes", ".Voice:/mode # +v $1", ".Devoice:/mode # -v $1",
                   "-", "Kick:/kick # $1"},
                  "Op=1224 Modes[Voice=1226 Devoice=1227] - Kick=1229"},
        // Comments, empty lines and lines that are no items still take a number.
        BuildCase{{"; note", "rem x", "", "  Ping : /ctcp $1 ping", "no colon", ":/no name",
                   "remark:/ok"},
                  "Ping=1227 remark=1230"},
        // The lines of a block are no menu lines, whatever they hold.
        BuildCase{{"Kick{", "/kick # $1", "Inner:/x", "}", "After:/y"}, "Kick=1224 After=1228"},
        BuildCase{{"One{ /a }", "Two:/b"}, "One=1224 Two=1225"},
        BuildCase{{"Open{", "B:/b", "C:/c"}, "Open=1224"},
        // Nesting that does not start at the top, and submenus of submenus.
        // A line followed by a deeper one is a title, whatever else it holds.
        BuildCase{{"...Deep:/a", "Top:/b", ".Sub", "..Leaf:/c", "...Leaf2:/d", "Back:/e"},
                  "Deep=1224 Top[Sub[Leaf[Leaf2=1228]]] Back=1229"},
        BuildCase{{"Outer", ".Inner", "..Leaf:/c", ".Next:/n"}, "Outer[Inner[Leaf=1226] Next=1227]"},
        // A submenu without items is dropped.
        BuildCase{{"Empty", ".nothing here", "X:/x"}, "X=1226"},
        BuildCase{{"\x01\xff\x7f:/echo x", "\xc3\xa9t\xc3\xa9:/y"},
                  "\x01\xff\x7f=1224 \xc3\xa9t\xc3\xa9=1225"}));

TEST(PopupBuild, LinesFromTheSixHundredthOnAreLeftOut) {
  Lines lines(700, "I:/x");
  const std::vector<MenuItem> menu = newpop(listof(lines), 1224);
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.back().command, 1224 + 599);
  // A nesting as deep as the list is long stays within the same limit.
  Lines deep;
  for (int i = 0; i < 10000; ++i) deep.push_back(std::string(i % 700, '.') + "L:/x");
  const std::vector<MenuItem> nested = newpop(listof(deep), 1224);
  const MenuItem* item = &nested.front();
  int depth = 0;
  while (!item->children.empty()) {
    item = &item->children.front();
    ++depth;
  }
  EXPECT_EQ(depth, 599);
  EXPECT_EQ(item->command, 1224 + 599);
}

struct BarCase {
  Lines lines;
  const char* title;
  const char* menu;
};

class BarTable : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarTable, TitleAndItems) {
  const BarMenu menu = barmenu(listof(GetParam().lines));
  EXPECT_EQ(menu.title, GetParam().title);
  EXPECT_EQ(render(menu.items), GetParam().menu);
}

INSTANTIATE_TEST_SUITE_P(
    Bar, BarTable,
    ::testing::Values(BarCase{{"&Tools", "Ping:/ctcp $1 ping"}, "&Tools", "Ping=3024"},
                      BarCase{{"Ping:/ctcp $1 ping", "Time:/ctcp $1 time"}, "Other",
                              "Ping=3024 Time=3025"},
                      BarCase{{"Sub", ".Ping:/x"}, "Other", "Sub[Ping=3025]"},
                      BarCase{{"&Tools"}, "", ""}));

class PopupTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    opt.mp = opt.qp = opt.lp = opt.bp = 1;
  }
  void TearDown() override {
    for (LineList* l : {&szmp, &szqp, &szlp, &szbp}) l->freelines();
    dopopups();
    CommandTest::TearDown();
  }
  static void define(PopupKind kind, const Lines& lines) {
    popuplist(kind) = listof(lines);
    dopopups();
  }
  // Right click in the window and choose the item numbered choice.
  Lines click(Hwnd window, bool onNickList, int choice) {
    sent();
    win.menuChoices = {choice};
    win.popups.clear();
    ChildRightClick(window, onNickList);
    return sent();
  }
};

struct RunCase {
  PopupKind kind;
  Lines lines;
  const char* where;  // the window clicked
  std::vector<int> selection;
  Lines sent;
  int beeps = 0;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.lines.front();
}

class RunTable : public PopupTest, public ::testing::WithParamInterface<RunCase> {};

// "t" is no command: the server sees the line as the evaluator made it.
TEST_P(RunTable, RunsWithTheMenusNicks) {
  const RunCase& c = GetParam();
  define(c.kind, c.lines);
  const Hwnd window = named(c.where);
  win.window(window).selection = c.selection;
  const int beeps = win.beeps;
  EXPECT_EQ(click(window, c.kind == PopupKind::NickList, kPopupBase[static_cast<int>(c.kind)]),
            c.sent);
  EXPECT_EQ(win.beeps - beeps, c.beeps);
}

// #a lists carol and me (ops), then bob and dan.
INSTANTIATE_TEST_SUITE_P(
    Items, RunTable,
    ::testing::Values(
        RunCase{PopupKind::NickList, {"Say:/t $1 $2 $3 $4"}, "#a", {0, 2, 3}, {"T carol bob dan"}},
        RunCase{PopupKind::NickList, {"Say:/t $snicks $1"}, "#a", {2, 3}, {"T bob,dan bob"}},
        RunCase{PopupKind::NickList, {"Say:/t $1"}, "#a", {}, {}, 1},
        RunCase{PopupKind::NickList,
                {"Kick{", "/t k $1", "/t l $1", "}", "After:/t after"},
                "#a",
                {3},
                {"T k dan", "T l dan"}},
        RunCase{PopupKind::NickList, {"One{ /t one $1 }", "/t not"}, "#a", {3}, {"T one dan"}},
        RunCase{PopupKind::Main, {"Here:/t # $1 x"}, "#a", {}, {"T #a x"}},
        RunCase{PopupKind::Main, {"Here:/t $chan"}, "", {}, {"T "}},
        RunCase{PopupKind::Query, {"Who:/t $1 | t $1 again"}, "bob", {}, {"T bob", "T bob again"}},
        // A menu without items, or a line without a command, beeps.
        RunCase{PopupKind::Query, {"; nothing"}, "bob", {}, {}, 1}));

TEST_F(PopupTest, EachWindowOpensItsMenu) {
  define(PopupKind::Main, {"M:/t main"});
  define(PopupKind::Query, {"Q:/t query"});
  define(PopupKind::NickList, {"N:/t nick"});
  win.window(a->handle).selection = {0};
  for (const auto& [where, onNickList, menu] :
       std::vector<std::tuple<std::string, bool, std::string>>{{"", false, "M=1224"},
                                                               {"#a", false, "M=1224"},
                                                               {"#a", true, "N=2424"},
                                                               {"bob", false, "Q=1824"},
                                                               {kMessageWindowName, false,
                                                                "Q=1824"}}) {
    click(named(where), onNickList, 0);
    ASSERT_EQ(win.popups.size(), 1u) << where;
    EXPECT_EQ(render(win.popups.front()), menu) << where;
  }
  // A menu switched off is not shown.
  opt.qp = 0;
  dopopups();
  const int beeps = win.beeps;
  click(bob->handle, false, 0);
  EXPECT_TRUE(win.popups.empty());
  EXPECT_EQ(win.beeps, beeps + 1);
}

TEST_F(PopupTest, TheMenuBarMenuTakesItsNicksFromTheActiveWindow) {
  define(PopupKind::Bar, {"&Tools", "Ping:/t $1 $2"});
  EXPECT_EQ(win.barTitle, "&Tools");
  EXPECT_EQ(render(win.barItems), "Ping=3024");
  win.window(a->handle).selection = {0, 2};
  for (const auto& [window, focus, expected] :
       std::vector<std::tuple<Hwnd, bool, Lines>>{{bob->handle, false, {"T bob"}},
                                                  {a->handle, true, {"T carol bob"}},
                                                  {a->handle, false, {"T "}}}) {
    win.window(a->handle).listFocus = focus;
    win.activate(window);
    sent();
    CommandHandler(3024);
    EXPECT_EQ(sent(), expected);
  }
  opt.bp = 0;
  dopopups();
  EXPECT_EQ(win.barTitle, "");
}

// A popups file of 10,000 lines, with nesting that never balances, blocks
// that never close and bytes of every value, loads and builds.
TEST_F(PopupTest, BrokenPopupFilesLoad) {
  std::string file = "[mPopup]\n";
  for (int i = 0; i < 10000; ++i) {
    std::string line = std::string(static_cast<std::size_t>(i * 7 % 13), '.');
    line += i % 5 == 0 ? "Item" + std::to_string(i) + ":/t " + std::to_string(i) : "Title";
    if (i % 97 == 0) line += "{";
    for (int c = 1; c < 32; ++c)
      if ((i + c) % 11 == 0) line += static_cast<char>(c == 10 || c == 13 ? 0x7f : c);
    line += static_cast<char>(0x80 + i % 128);
    file += "n" + std::to_string(i) + "=" + (i == 0 ? std::string("First:/t first") : line) + "\n";
  }
  writeFile("broken.ini", file);
  EXPECT_EQ(run("/load -p broken.ini", status), 1);
  const std::vector<MenuItem>& menu = builtpopup(PopupKind::Main);
  ASSERT_FALSE(menu.empty());
  int highest = 0;
  const auto walk = [&](const auto& self, const std::vector<MenuItem>& items) -> void {
    for (const MenuItem& item : items) {
      highest = std::max(highest, item.command);
      self(self, item.children);
    }
  };
  walk(walk, menu);
  EXPECT_LT(highest, 1824);
  EXPECT_EQ(click(status, false, 1224), Lines{"T first"});
}

TEST_F(PopupTest, TheEditorStoresItsLinesAndCancelReadsTheFileAgain) {
  pfile = path("popups.ini");
  std::string text = "  Op:/mode # +o $1\r\n\n   \n" + std::string(700, 'x') + ":/y\n";
  for (int i = 0; i < 700; ++i) text += "L:/x\n";
  popupeditorstore(PopupKind::Main, text, false);
  ASSERT_EQ(szmp.size(), kPopupLinesMax);
  EXPECT_EQ(szmp.begin()->text, "  Op:/mode # +o $1");
  EXPECT_EQ(std::next(szmp.begin())->text.size(), kPopupLineMax);
  EXPECT_FALSE(popupactive(PopupKind::Main));
  EXPECT_TRUE(popupeditorsave());
  EXPECT_TRUE(builtpopup(PopupKind::Main).empty());

  popupeditorstore(PopupKind::Main, "Other:/z", true);
  popupeditorcancel({false, true, true, true});
  EXPECT_EQ(szmp.size(), kPopupLinesMax);
  EXPECT_FALSE(popupactive(PopupKind::Main));
}

}  // namespace
}  // namespace quib::test
