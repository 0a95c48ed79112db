// The URL catcher: addresses caught from printed lines, the URL window and
// its file, and the browser start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "config/listfile.h"
#include "config/options.h"
#include "config/settings.h"
#include "lists/openurl.h"
#include "lists/urls.h"
#include "lists/urlwindow.h"
#include "support/fixture.h"

namespace quib {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

Lines texts(const LineList& list) {
  Lines out;
  for (const LineNode& node : list) out.push_back(node.text);
  return out;
}

class UrlTest : public test::QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    szURLFile = szPATH + "urls.ini";
    szurl.freelines();
    szBrowser.clear();
    makeStatus();
  }
};

struct CatchCase {
  const char* name;
  Lines known;      // the list before the line
  std::string line;
  Lines caught;     // the list after it
};

class UrlCatching : public UrlTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(UrlCatching, PrintedLineAddsNewAddresses) {
  const CatchCase& c = GetParam();
  for (const std::string& e : c.known) szurl.aline(e, false, 0);
  opt.eurl = 1;
  Print(statwin, c.line, 0);
  EXPECT_EQ(texts(szurl), c.caught);
}

const std::string k255 = "http://" + std::string(248, 'a');  // 255 characters

INSTANTIATE_TEST_SUITE_P(
    Lines, UrlCatching,
    ::testing::Values(
        CatchCase{"Plain", {}, "<bob> see http://a.example/x?y=1 now",
                  {"?:http://a.example/x?y=1URL:http://a.example/x?y=1"}},
        // Pattern order, not text order: the scan resumes after the http one.
        CatchCase{"Https", {}, "<bob> read https://s.example/p, then www.w.example",
                  {"?:https://s.example/pURL:https://s.example/p",
                   "?:www.w.exampleURL:www.w.example"}},
        CatchCase{"WwwBeforeHttp", {}, "www.first.example and http://second.example",
                  {"?:http://second.exampleURL:http://second.example"}},
        CatchCase{"CapitalsKeptEndAtSemicolon", {}, "Go HTTP://Big.Example/Path;more",
                  {"?:HTTP://Big.Example/PathURL:HTTP://Big.Example/Path"}},
        CatchCase{"EveryPatternInTurn", {},
                  "http://h.example ftp://f.example gopher://g.example",
                  {"?:http://h.exampleURL:http://h.example", "?:ftp://f.exampleURL:ftp://f.example",
                   "?:gopher://g.exampleURL:gopher://g.example"}},
        CatchCase{"Delimiters", {}, "(www.a.example) <ftp.b.example>",
                  {"?:www.a.exampleURL:www.a.example", "?:ftp.b.exampleURL:ftp.b.example"}},
        CatchCase{"CapitalBareNames", {}, "WWW.Up.Example or Ftp.Mixed.Example",
                  {"?:WWW.Up.ExampleURL:WWW.Up.Example",
                   "?:Ftp.Mixed.ExampleURL:Ftp.Mixed.Example"}},
        CatchCase{"FormattingCodesEndIt", {}, "\x02http://bold.example\x02 x",
                  {"?:http://bold.exampleURL:http://bold.example"}},
        CatchCase{"KnownWithSchemeCoversBare", {"+:siteURL:http://www.k.example"},
                  "www.k.example", {"+:siteURL:http://www.k.example"}},
        CatchCase{"KnownBareDoesNotCoverScheme", {"+:siteURL:www.k.example"},
                  "http://www.k.example",
                  {"+:siteURL:www.k.example", "?:http://www.k.exampleURL:http://www.k.example"}},
        CatchCase{"KnownIgnoringCase", {"+:siteURL:http://k.example"}, "HTTP://K.EXAMPLE",
                  {"+:siteURL:http://k.example"}},
        CatchCase{"SameTwiceInALine", {}, "http://t.example http://t.example",
                  {"?:http://t.exampleURL:http://t.example"}},
        CatchCase{"BarePatternEndsTheScan", {}, "www. then www.later.example", {}},
        CatchCase{"LongestKept", {}, k255 + " x", {"?:" + k255 + "URL:" + k255}},
        CatchCase{"TooLongEndsTheScan", {}, k255 + "b http://later.example", {}},
        // Shell characters are only text: they end the address or stay in it.
        CatchCase{"ShellCharacters", {}, "http://x.example/$(id)`ls`|rm \"q\"",
                  {"?:http://x.example/$URL:http://x.example/$"}},
        CatchCase{"NoAddress", {}, "nothing to see here: httpx ftp wwwdot", {}}),
    [](const auto& each) { return std::string(each.param.name); });

TEST_F(UrlTest, NothingIsCaughtWhileTheCatcherIsOff) {
  Print(statwin, "http://off.example", 0);
  EXPECT_TRUE(szurl.empty());
}

TEST_F(UrlTest, FirstFoundReplacesTheText) {
  szurl.aline("+:kURL:http://known.example", false, 0);
  std::string first;
  EXPECT_TRUE(collecturls("topic: http://known.example and www.new.example", &first));
  EXPECT_EQ(first, "http://known.example");
  EXPECT_THAT(texts(szurl), ElementsAre("+:kURL:http://known.example",
                                        "?:www.new.exampleURL:www.new.example"));
  first = "untouched";
  EXPECT_FALSE(collecturls("no address", &first));
  EXPECT_EQ(first, "untouched");
}

TEST_F(UrlTest, WindowListsEntriesInOrderAndTakesNewOnes) {
  szurl.aline("+:beta siteURL:http://b.example", false, 0);
  szurl.aline("?:http://q.exampleURL:http://q.example", false, 0);
  szurl.aline("+:Alpha siteURL:http://a.example", false, 0);
  opt.eurl = 1;
  for (const int top : {0, 1}) {
    opt.anqu = top;
    ShowURLwindow();
    ASSERT_NE(urlwin, 0);
    EXPECT_EQ(win.window(urlwin).caption, "URL List [urls.ini]");
    Print(statwin, "new: www.n.example", 0);
    const std::string fresh = " ?\twww.n.example\tURL:www.n.example";
    const Lines rows = win.window(urlwin).list;
    if (top)
      EXPECT_THAT(rows, ElementsAre(fresh, " ?\thttp://q.example\tURL:http://q.example",
                                    " +\tAlpha site\tURL:http://a.example",
                                    " +\tbeta site\tURL:http://b.example"));
    else
      EXPECT_THAT(rows, ElementsAre(" +\tAlpha site\tURL:http://a.example",
                                    " +\tbeta site\tURL:http://b.example",
                                    " ?\thttp://q.example\tURL:http://q.example", fresh));
    ASSERT_TRUE(ChildClose(urlwin));
    szurl.rline(std::prev(szurl.end()));
  }
}

TEST_F(UrlTest, MinimizedWindowMarksItsIconForANewAddress) {
  opt.eurl = 1;
  ShowURLwindow();
  win.show(urlwin, ShowState::Minimized, false);
  Print(statwin, "http://m.example", 0);
  EXPECT_EQ(win.window(urlwin).iconMark, IconMark::Highlight);
}

TEST_F(UrlTest, AltUShowsTheWindowAndClosesItOnTop) {
  CommandHandler(cmd::UrlWindow);
  ASSERT_NE(urlwin, 0);
  CommandHandler(cmd::UrlWindow);
  EXPECT_EQ(urlwin, 0);
}

TEST_F(UrlTest, ClosingTheWindowSavesAndShutdownDropsUnseenOnes) {
  szurl.aline("?:http://q.exampleURL:http://q.example", false, 0);
  szurl.aline("+:keptURL:http://k.example", false, 0);
  ShowURLwindow();
  ASSERT_TRUE(ChildClose(urlwin));
  EXPECT_EQ(readFile("urls.ini"),
            "[Urls]\nn0=?:http://q.exampleURL:http://q.example\nn1=+:keptURL:http://k.example\n");
  opt.daqu = 1;
  ASSERT_TRUE(FrameClose(false));
  EXPECT_EQ(readFile("urls.ini"), "[Urls]\nn0=+:keptURL:http://k.example\n");
  EXPECT_THAT(load("[Urls]", "", szURLFile, ListType::Urls), ::testing::SizeIs(1));
}

TEST_F(UrlTest, DoubleClickEditsOrOpens) {
  szurl.aline("+:oldURL:http://old.example", false, 0);
  ShowURLwindow();
  win.textAnswers = {std::string("http://new.example"), std::string("renamed"),
                    std::string("+")};
  ListDoubleClick(urlwin, " +\told\tURL:http://old.example");
  EXPECT_THAT(texts(szurl), ElementsAre("+:renamedURL:http://new.example"));
  EXPECT_THAT(win.window(urlwin).list, ElementsAre(" +\trenamed\tURL:http://new.example"));
  EXPECT_EQ(readFile("urls.ini"), "[Urls]\nn0=+:renamedURL:http://new.example\n");

  // Opening with no browser that starts: the options open on the URL page.
  opt.uedit = 1;
  szBrowser = path("missing-browser");
  win.commands.clear();
  ListDoubleClick(urlwin, " +\trenamed\tURL:http://new.example");
  EXPECT_EQ(szBrowser, "unknown");
  EXPECT_EQ(opt.optiontab, 7);
  EXPECT_THAT(win.commands, ElementsAre(cmd::Options));
}

TEST(Browsable, OnlyWebAddressesWithTheirScheme) {
  struct Case {
    const char* address;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"http://a.example", "http://a.example"},
      {"HTTPS://a.example/x", "HTTPS://a.example/x"},
      {"ftp://f.example", "ftp://f.example"},
      {"gopher://g.example", "gopher://g.example"},
      {"www.w.example", "http://www.w.example"},
      {"ftp.f.example", "ftp://ftp.f.example"},
      {"http://", std::nullopt},
      {"www.", std::nullopt},
      {"-http://a.example", std::nullopt},
      {"--new-window", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(browsable(c.address), c.opened) << c.address;
}

// A browser of the test's own that writes each argument it was given, NUL
// ended, to a file.
class FakeBrowser : public UrlTest {
 protected:
  void SetUp() override {
    UrlTest::SetUp();
    szBrowser = path("browser");
    record = path("argv");
    std::ofstream(szBrowser) << "#!/bin/sh\nfor a do printf '%s\\0' \"$a\"; done > '" << record
                             << ".tmp' && mv '" << record << ".tmp' '" << record << "'\n";
    ::chmod(szBrowser.c_str(), 0755);
  }
  Lines received() {
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Lines args;
    std::ifstream in(record, std::ios::binary);
    for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
    return args;
  }
  std::string record;
};

TEST_F(FakeBrowser, AddressWithShellCharactersIsOneUntouchedArgument) {
  const std::string address = "http://x.example/a;b&c|d`id`$(touch pwned)'q\"*?~ -e";
  szurl.aline("+:nastyURL:" + address, false, 0);
  opt.uedit = 1;
  ShowURLwindow();
  ListDoubleClick(urlwin, urlwindowline(szurl.front().text));
  EXPECT_THAT(received(), ElementsAre(address));
  EXPECT_FALSE(std::filesystem::exists(path("pwned")));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(FakeBrowser, OtherAddressesNeverReachTheBrowser) {
  EXPECT_FALSE(OpenURL("-remote openURL(x)"));
  EXPECT_FALSE(OpenURL("file:///etc/passwd"));
  EXPECT_EQ(win.beeps, 2);
  EXPECT_TRUE(OpenURL("www.w.example"));
  EXPECT_THAT(received(), ElementsAre("http://www.w.example"));
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

std::vector<std::string> labels(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const MenuItem& i : items)
    out.push_back(i.command || !i.children.empty() ? i.text + (i.enabled ? "" : " (off)") : "-");
  return out;
}

class UrlMenu : public UrlTest {
 protected:
  void SetUp() override {
    UrlTest::SetUp();
    szurl.aline("+:b siteURL:http://b.example", false, 0);
    szurl.aline("+:a siteURL:http://a.example", false, 0);
    szurl.aline("?:www.q.exampleURL:www.q.example", false, 0);
    ShowURLwindow();
  }
  // Right click with these rows selected, choosing command.
  void choose(std::vector<int> rows, int command) {
    win.window(urlwin).selection = std::move(rows);
    win.menuChoices = {command};
    ChildRightClick(urlwin, false);
  }
};

TEST_F(UrlMenu, ItemsFollowTheSelectionAndTheOpenWindows) {
  ASSERT_NE(MakeNewWindow("#chan"), 0);
  ASSERT_NE(MakeNewWindow("bob"), 0);
  ASSERT_NE(MakeNewWindow("Message Window"), 0);
  choose({}, 0);
  choose({1}, 0);
  ASSERT_EQ(win.popups.size(), 2u);
  EXPECT_THAT(labels(win.popups[0]),
              ElementsAre("&Add...", "&Edit... (off)", "&Delete (off)", "-", "&View (off)",
                          "&Send to (off)", "-", "&Load", "&Save", "-", "&Options"));
  EXPECT_THAT(labels(win.popups[1]),
              ElementsAre("&Add...", "&Edit...", "&Delete", "-", "&View", "&Send to", "-",
                          "&Load", "&Save", "-", "&Options"));
  EXPECT_THAT(labels(win.popups[1][5].children), ElementsAre("#chan", "bob"));
  choose({0, 1}, 0);
  EXPECT_FALSE(win.popups[2][4].enabled);  // View takes exactly one
}

TEST_F(UrlMenu, AddEditAndDeleteSaveTheList) {
  win.textAnswers = {std::string("http://n.example"), std::string("new"), std::string("*")};
  choose({}, 3644);
  EXPECT_THAT(win.window(urlwin).list,
              ElementsAre(" *\tnew\tURL:http://n.example", " +\ta site\tURL:http://a.example",
                          " +\tb site\tURL:http://b.example", " ?\twww.q.example\tURL:www.q.example"));
  // Several rows: only their markers change.
  win.textAnswers = {std::string("!")};
  choose({1, 3}, 3645);
  EXPECT_THAT(texts(szurl), ElementsAre("+:b siteURL:http://b.example", "!:a siteURL:http://a.example",
                                        "!:www.q.exampleURL:www.q.example",
                                        "*:newURL:http://n.example"));
  // Rows now: "!" a site, "!" www.q, "*" new, "+" b site.
  win.answers = {Answer::No, Answer::Yes};
  choose({0, 2}, 3646);
  EXPECT_EQ(szurl.size(), 4u);
  choose({0, 2}, 3646);
  EXPECT_THAT(texts(szurl), ElementsAre("+:b siteURL:http://b.example", "!:www.q.exampleURL:www.q.example"));
  EXPECT_EQ(readFile("urls.ini"),
            "[Urls]\nn0=+:b siteURL:http://b.example\nn1=!:www.q.exampleURL:www.q.example\n");
  // What is known follows the edits: the deleted address is caught again.
  opt.eurl = 1;
  Print(statwin, "http://a.example www.q.example", 0);
  EXPECT_THAT(texts(szurl), ElementsAre("+:b siteURL:http://b.example", "!:www.q.exampleURL:www.q.example",
                                        "?:http://a.exampleURL:http://a.example"));
}

TEST_F(UrlMenu, LoadAndSaveChangeTheUrlFile) {
  writeFile("other.ini", "[Urls]\nn0=+:otherURL:http://o.example\nn1=no address here\n");
  win.openAnswer = path("other.ini");
  choose({}, 3647);
  EXPECT_EQ(szURLFile, path("other.ini"));
  EXPECT_EQ(win.window(urlwin).caption, "URL List [other.ini]");
  EXPECT_THAT(win.window(urlwin).list, ElementsAre(" +\tother\tURL:http://o.example"));
  win.saveAnswer = path("saved.ini");
  choose({}, 3648);
  EXPECT_EQ(win.window(urlwin).caption, "URL List [saved.ini]");
  EXPECT_EQ(readFile("saved.ini"), "[Urls]\nn0=+:otherURL:http://o.example\n");
}

TEST_F(UrlMenu, OptionsOpenOnTheUrlPage) {
  choose({}, 3649);
  EXPECT_EQ(opt.optiontab, 7);
  EXPECT_THAT(win.commands, ElementsAre(cmd::Options));
}

// Sent rows are said in the window, even a description that reads as a
// command; not connected, each only gets the status window's answer.
TEST_F(UrlMenu, SendToSaysTheRowsNeverRunsThem) {
  szurl.front().text = "+:/echo ranURL:http://b.example";
  FillURLwindow();
  const Hwnd query = MakeNewWindow("bob");
  ASSERT_NE(query, 0);
  opt.sutwa = 1;
  choose({0, 1}, 3650);
  EXPECT_THAT(lines(statwin), ::testing::Contains("*** Not connected to server").Times(2));
  for (const Hwnd w : {statwin, query, urlwin})
    EXPECT_THAT(lines(w), ::testing::Not(::testing::Contains("ran")));
}

}  // namespace
}  // namespace quib
