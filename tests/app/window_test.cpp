#include "app/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/settings.h"
#include "support/fixture.h"

namespace quib::test {

namespace {

class WindowTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetFrame();
    opt.iqw = 0;  // queries open in view unless a test says otherwise
    status = makeStatus();
  }
  std::string get(const char* section, const std::string& key) {
    return getProfile(section, key, "", 700, szINI);
  }
  void put(const char* section, const std::string& key, const std::string& value) {
    writeProfile(section, key, value, szINI);
  }
  WindowRecord* open(const std::string& name, NewWindow option = NewWindow::Normal) {
    return findhwnd(MakeNewWindow(name, option));
  }
  Rect rectOf(const WindowRecord* rec) { return win.window(rec->handle).rect; }
  Hwnd status = 0;
};

std::set<int> commandsOf(const std::vector<MenuItem>& items) {
  std::set<int> out;
  for (const MenuItem& m : items) {
    if (m.command) out.insert(m.command);
    for (int c : commandsOf(m.children)) out.insert(c);
  }
  return out;
}

}  // namespace

struct KindCase {
  const char* name;
  WindowKind kind;
  const char* className;
  const char* geometryKey;  // the [Windows] key a new window takes its size from
  bool withPosition;  // the key places the window as well
};

class WindowKinds : public WindowTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(WindowKinds, NameGivesKindClassAndGeometryKey) {
  const KindCase& c = GetParam();
  EXPECT_EQ(kindForName(c.name), c.kind);
  EXPECT_EQ(classForName(c.name), c.className);

  put("Windows", c.geometryKey, "30,320,40,240,0");
  const WindowRecord* rec = open(c.name);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, c.kind);
  EXPECT_EQ(win.window(rec->handle).form.className, c.className);
  const Rect r = rectOf(rec);
  EXPECT_EQ(r.width(), 320);
  EXPECT_EQ(r.height(), 240);
  if (c.withPosition)
    EXPECT_EQ(r, (Rect{30, 40, 350, 280}));
  else  // cascaded
    EXPECT_EQ(r, (Rect{20, 20, 340, 260}));
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowKinds,
    ::testing::Values(KindCase{"#chan", WindowKind::Channel, "channel", "wchannel", false},
                      KindCase{"&local", WindowKind::Channel, "channel", "wchannel", false},
                      KindCase{"+plain", WindowKind::Channel, "channel", "wchannel", false},
                      KindCase{"bob", WindowKind::Query, "query", "wquery", false},
                      KindCase{"Message Window", WindowKind::Query, "query", "wmessage", true},
                      KindCase{"Chat with bob", WindowKind::Query, "chat", "wchat", false},
                      KindCase{"Serving bob", WindowKind::Query, "fserv", "wserv", false},
                      KindCase{"Send bob a.txt", WindowKind::Transfer, "send", "wdccs", false},
                      KindCase{"Get bob a.txt", WindowKind::Transfer, "get", "wdccg", false},
                      KindCase{"Channels List", WindowKind::ChannelsList, "list", "wlist", true},
                      KindCase{"Finger Window", WindowKind::Finger, "finger", "wfinger", true},
                      KindCase{"URL List", WindowKind::UrlList, "url", "wwwwlist", true},
                      KindCase{"Notify List", WindowKind::NotifyList, "notify", "wnotify", true},
                      KindCase{"Links List", WindowKind::LinksList, "links", "wlinks", true}));

TEST_F(WindowTest, StatusWindowIsFirstAndRemembered) {
  ASSERT_NE(status, 0);
  EXPECT_EQ(szch.front()->handle, status);
  EXPECT_EQ(statusRecord()->kind, WindowKind::Status);
  EXPECT_EQ(win.window(status).form.className, "status");
}

TEST_F(WindowTest, StatusSavedStateMinimizesOrMaximizes) {
  ChildClose(status);  // refused: the frame is visible
  ShuttingDown = true;
  ASSERT_TRUE(ChildClose(status));
  ShuttingDown = false;
  put("Windows", "status", "0,0,0,0,1");
  EXPECT_EQ(win.window(makeStatus()).state, ShowState::Minimized);
  resetWindows();
  put("Windows", "status", "10,500,10,300,2");
  EXPECT_EQ(win.window(makeStatus()).state, ShowState::Maximized);
}

TEST_F(WindowTest, ExistsIgnoresCaseAndNeverFindsAnEmptyName) {
  WindowRecord* nameless = chnew();
  nameless->setHandle(999);
  const WindowRecord* chan = open("#chan");
  EXPECT_EQ(exists(""), nullptr);
  EXPECT_EQ(exists("#Chan"), chan);
  EXPECT_EQ(exists("#CHAN"), chan);
  EXPECT_EQ(exists("#chan2"), nullptr);
}

TEST_F(WindowTest, LookupsFollowRenamesAndClosesAndFindTheOldestOfOneName) {
  WindowRecord* bob = open("bob");
  WindowRecord* older = open("Get bob a.txt");
  WindowRecord* newer = open("get BOB a.txt");
  EXPECT_EQ(exists("GET bob A.TXT"), older);
  bob->setName("Robert");
  EXPECT_EQ(exists("bob"), nullptr);
  EXPECT_EQ(exists("robert"), bob);
  EXPECT_EQ(findhwnd(bob->handle), bob);
  const Hwnd gone = older->handle;
  chfree(older);
  EXPECT_EQ(findhwnd(gone), nullptr);
  EXPECT_EQ(exists("get bob a.txt"), newer);
  // A record without a window is never found.
  newer->setHandle(0);
  EXPECT_EQ(exists("get bob a.txt"), nullptr);
}

TEST_F(WindowTest, ClosingTheStatusWindowWhileTheFrameIsVisibleOnlyBeeps) {
  EXPECT_FALSE(ChildClose(status));
  EXPECT_EQ(win.beeps, 1);
  EXPECT_EQ(statwin, status);
  EXPECT_NE(findhwnd(status), nullptr);
  EXPECT_TRUE(win.windows.count(status));
}

TEST_F(WindowTest, ChannelWithItsOwnEntryKeepsItAndOthersSaveWchannel) {
  put("Windows", "#own", "10,300,20,200,0");
  WindowRecord* own = open("#own");
  EXPECT_EQ(rectOf(own), (Rect{10, 20, 310, 220}));
  win.window(own->handle).rect = {50, 60, 450, 360};
  ASSERT_TRUE(ChildClose(own->handle));
  EXPECT_EQ(get("Windows", "#own"), "10,300,20,200,0");
  EXPECT_EQ(get("Windows", "wchannel"), "");

  WindowRecord* other = open("#other");
  win.window(other->handle).rect = {50, 60, 450, 360};
  ASSERT_TRUE(ChildClose(other->handle));
  EXPECT_EQ(get("Windows", "wchannel"), "50,400,60,300,0");
  EXPECT_EQ(exists("#other"), nullptr);
}

struct CloseCase {
  const char* name;
  const char* key;
  Hwnd* global;  // the single-instance handle cleared on close, or none
};

class WindowCloseKeys : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowCloseKeys, ClosingSavesTheKindsGeometryAndReopeningUsesIt) {
  const CloseCase& c = GetParam();
  WindowRecord* rec = open(c.name);
  const Hwnd h = rec->handle;
  if (c.global) {
    EXPECT_EQ(*c.global, h);
  }
  win.window(h).rect = {70, 80, 470, 380};
  CActive = h;
  ASSERT_TRUE(ChildClose(h));
  EXPECT_EQ(get("Windows", c.key), "70,400,80,300,0");
  EXPECT_EQ(findhwnd(h), nullptr);
  EXPECT_EQ(CActive, 0);
  if (c.global) {
    EXPECT_EQ(*c.global, 0);
  }

  const Rect again = rectOf(open(c.name));
  EXPECT_EQ(again.width(), 400);
  EXPECT_EQ(again.height(), 300);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowCloseKeys,
                         ::testing::Values(CloseCase{"bob", "wquery", nullptr},
                                           CloseCase{"Message Window", "wmessage", nullptr},
                                           CloseCase{"Channels List", "wlist", &listwin},
                                           CloseCase{"Notify List", "wnotify", &notifywin},
                                           CloseCase{"Links List", "wlinks", &linkswin},
                                           CloseCase{"URL List", "wwwwlist", &urlwin},
                                           CloseCase{"Finger Window", "wfinger", &fingerwin}));

TEST_F(WindowTest, ChatAndFileServerWithoutASessionSaveNothing) {
  for (const char* name : {"Chat with bob", "Serving bob", "Get bob a.txt", "Send bob a.txt"}) {
    const WindowRecord* rec = open(name);
    ASSERT_TRUE(ChildClose(rec->handle)) << name;
  }
  EXPECT_TRUE(profileKeys("Windows", szINI).empty());
}

TEST(WindowNames, MakefnameBuildsLogNamesThatKeepTheirCase) {
  struct Case {
    const char* name;
    WindowKind kind;
    const char* file;
  };
  const Case cases[] = {
      {kStatusName, WindowKind::Status, "status.log"},
      {"#a.b", WindowKind::Channel, "#a_b.log"},
      {"#Quib", WindowKind::Channel, "#Quib.log"},
      {"Message Window", WindowKind::Query, "messages.log"},
      {"Chat with Bob", WindowKind::Query, "Bob.log"},
      {"bob|away", WindowKind::Query, "bob_away.log"},
      {"Finger Window", WindowKind::Finger, "finger.log"},
      {"Links List", WindowKind::LinksList, "links.log"},
      {"#verylongchannel", WindowKind::Channel, "#verylongchannel.log"},
  };
  for (const Case& c : cases) {
    WindowRecord rec;
    rec.name = c.name;
    rec.kind = c.kind;
    EXPECT_EQ(makefname(&rec, ".log"), c.file) << c.name;
  }
}

TEST(WindowNames, ShortFileNamesCutTheBaseToEightCharacters) {
  WindowRecord rec;
  rec.name = "#verylongchannel";
  rec.kind = WindowKind::Channel;
  Is95 = false;
  EXPECT_EQ(makefname(&rec, ".txt"), "#verylon.txt");
  Is95 = true;
}

TEST(WindowNames, LegalizeKeepsOnlyLettersDigitsAndALeadingPrefix) {
  const std::pair<std::string, std::string> cases[] = {
      {"#a.b", "#a_b"}, {"a#b", "a_b"}, {"&x-y", "&x_y"}, {"+\xc3\xa9", "+__"},
      {"##", "#_"},     {"Bob99", "Bob99"}, {"", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string s = in;
    legalize(s);
    EXPECT_EQ(s, out) << in;
  }
}

TEST_F(WindowTest, GeometryRoundTripsAndMinimizedWindowsKeepTheirRectangle) {
  WindowRecord* chan = open("#c");
  win.window(chan->handle).rect = {5, 6, 305, 206};
  savepos(chan->handle, "");
  Placement p;
  ASSERT_TRUE(getpos("#c", &p));
  EXPECT_EQ(get("Windows", "#c"), "5,300,6,200,0");

  win.window(chan->handle).state = ShowState::Minimized;
  win.window(chan->handle).rect = {0, 0, 10, 10};
  savepos(chan->handle, "");
  EXPECT_EQ(get("Windows", "#c"), "5,300,6,200,1");
  win.window(chan->handle).state = ShowState::Maximized;
  savepos(chan->handle, "");
  EXPECT_EQ(get("Windows", "#c"), "5,300,6,200,2");

  forgetpos(chan->handle);
  EXPECT_FALSE(getpos("#c", &p));
  EXPECT_EQ(get("Windows", "#c"), "");
}

TEST_F(WindowTest, MessageWindowGeometryLivesUnderWmessage) {
  put("Windows", "wmessage", "1,200,2,150");
  Placement p;
  ASSERT_TRUE(getpos("Message Window", &p));
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 150);
  const WindowRecord* rec = open("Message Window");
  win.window(rec->handle).rect = {9, 8, 209, 158};
  savepos(rec->handle, "ignored");
  EXPECT_EQ(get("Windows", "wmessage"), "9,200,8,150,0");
}

TEST_F(WindowTest, CascadeStepsSkipsTakenCornersAndRestarts) {
  win.frameClient = {0, 0, 400, 300};
  put("Windows", "wquery", "0,290,0,200,0");
  std::vector<Hwnd> made;
  for (const char* nick : {"a", "b", "c", "d"}) made.push_back(open(nick)->handle);
  // One caption plus the border, less 2, per step.
  for (int i = 0; i < 4; ++i) {
    const int at = 20 * (i + 1);
    EXPECT_EQ(win.window(made[i]).rect, (Rect{at, at, at + 290, at + 200}));
  }
  // The fifth step would reach the bottom edge and every earlier corner is
  // taken: after ten restarts the window is pushed back inside.
  EXPECT_EQ(rectOf(open("e")), (Rect{110, 100, 400, 300}));

  // A minimized window does not hold its corner.
  win.window(made[0]).state = ShowState::Minimized;
  EXPECT_EQ(rectOf(open("f")), (Rect{20, 20, 310, 220}));
}

TEST_F(WindowTest, SavedRectanglesAreFittedIntoTheClientArea) {
  put("Windows", "wlist", "900,500,600,300,0");
  EXPECT_EQ(rectOf(open("Channels List")), (Rect{500, 400, 1000, 700}));
  put("Windows", "wnotify", "10,5,10,5,0");
  EXPECT_EQ(rectOf(open("Notify List")), (Rect{10, 10, 60, 110}));
  put("Windows", "wfinger", "-50,2000,-50,2000,0");
  EXPECT_EQ(rectOf(open("Finger Window")), (Rect{0, 0, 1000, 700}));
}

TEST_F(WindowTest, WindowsWithoutGeometryGetThePlatformDefault) {
  const WindowRecord* rec = open("bob");
  EXPECT_FALSE(win.window(rec->handle).form.rect.has_value());
}

TEST_F(WindowTest, BeepingIsSharedByAQueryAndTheChatWithTheSameNick) {
  const WindowRecord* query = open("bob");
  const WindowRecord* chat = open("Chat with bob");
  const WindowRecord* other = open("alice");
  setbeep(chat->handle);
  EXPECT_TRUE(chat->beeping);
  EXPECT_TRUE(query->beeping);
  EXPECT_FALSE(other->beeping);
  EXPECT_EQ(get("Beeping", "bob"), "on");
  EXPECT_TRUE(win.window(query->handle).checks[cmd::Beeping]);
  EXPECT_TRUE(getbeep("Chat with bob"));

  setbeep(query->handle);
  EXPECT_FALSE(chat->beeping);
  EXPECT_FALSE(query->beeping);
  EXPECT_TRUE(profileKeys("Beeping", szINI).empty());
}

TEST_F(WindowTest, BeepingAtCreation) {
  put("Beeping", "bob", "on");
  put("Beeping", "wmessage", "on");
  EXPECT_TRUE(open("bob")->beeping);
  EXPECT_TRUE(open("Message Window")->beeping);
  EXPECT_FALSE(open("alice")->beeping);
  EXPECT_FALSE(open("#c")->beeping);
  opt.bom = 1;
  opt.boqm = 1;
  EXPECT_TRUE(open("#d")->beeping);
  EXPECT_TRUE(open("carol")->beeping);
  EXPECT_FALSE(open("Serving dave", NewWindow::Quiet)->beeping);
}

TEST_F(WindowTest, OnTopKeysByKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"#c", "#c"},           {"Message Window", "omessage"}, {"bob", "bob"},
      {"Chat with ann", "ann"}, {"Send x a", "odccs"},        {"Get x a", "odccg"},
      {"Channels List", "olist"}, {"Finger Window", "ofinger"}, {"URL List", "ourl"},
      {"Notify List", "onotify"}, {"Links List", "olinks"},
  };
  EXPECT_FALSE(getontop(statusRecord()));
  put("OnTop", "ostatus", "on");
  EXPECT_TRUE(getontop(statusRecord()));
  for (const auto& [name, key] : cases) {
    const WindowRecord* rec = open(name);
    EXPECT_FALSE(getontop(rec)) << name;
    setontop(rec->handle);
    EXPECT_EQ(get("OnTop", key), "on") << name;
    EXPECT_TRUE(win.window(rec->handle).onTop) << name;
    EXPECT_TRUE(getontop(rec)) << name;
    setontop(rec->handle);
    EXPECT_EQ(get("OnTop", key), "") << name;
    EXPECT_FALSE(win.window(rec->handle).onTop) << name;
  }
}

TEST_F(WindowTest, DesktopWindowsStartOnTopWhenRemembered) {
  opt.chmdi = 0;
  put("OnTop", "#c", "on");
  put("OnTop", "#d", "on");
  const WindowRecord* rec = open("#c");
  EXPECT_FALSE(win.window(rec->handle).form.inFrame);
  EXPECT_TRUE(win.window(rec->handle).onTop);
  EXPECT_TRUE(commandsOf(win.window(rec->handle).menu).count(cmd::OnTop));
  opt.chmdi = 1;
  const WindowRecord* inside = open("#d");
  EXPECT_FALSE(win.window(inside->handle).onTop);
  EXPECT_FALSE(commandsOf(win.window(inside->handle).menu).count(cmd::OnTop));
}

// Names from the network end up as keys of quib.ini. A key holding "=", a
// line end or NUL, or opening with "[" or ";", would break the file.
TEST_F(WindowTest, UnsafeNamesKeepTheirDefaultsAndWriteNothing) {
  const std::string names[] = {"#a=b", "#a\rb", "#a\nb", std::string("#a\0b", 4),
                               "[bob",  ";bob", "bo=b", "x\ny"};
  for (const std::string& name : names) {
    WindowRecord* rec = open(name);
    ASSERT_NE(rec, nullptr);
    const Hwnd h = rec->handle;
    setbeep(h);
    EXPECT_TRUE(rec->beeping);  // for this session
    setontop(h);
    IsSystemMenu(h, cmd::Remember);
    IsSystemMenu(h, cmd::Forget);
    // A channel's own entry can never exist; it shares the channels' size.
    if (rec->kind == WindowKind::Channel) {
      ASSERT_TRUE(ChildClose(h));
    }
  }
  EXPECT_TRUE(profileKeys("Beeping", szINI).empty());
  EXPECT_TRUE(profileKeys("OnTop", szINI).empty());
  EXPECT_EQ(profileKeys("Windows", szINI), std::vector<std::string>{"wchannel"});
  const std::string file = readFile("quib.ini");
  for (const char* piece : {"a=b", "bob", "bo=b", "#a"})
    EXPECT_EQ(file.find(piece), std::string::npos) << piece;
}

TEST_F(WindowTest, HostileKeysInTheFileAreNotReadForUnsafeNames) {
  writeFile("quib.ini", "[Windows]\nwchannel=0,300,0,200,0\n[Fonts]\nfchannel=Mono,10\n");
  resetProfiles();
  const WindowRecord* rec = open("#a=b");
  EXPECT_EQ(rectOf(rec).width(), 300);
  EXPECT_EQ(rec->fontName, "Mono");
}

struct FontCase {
  const char* stored;  // [Fonts] fchannel, or null for none
  const char* face;
  int height, weight;
};

class WindowFonts : public WindowTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(WindowFonts, StoredValueGivesFaceHeightAndWeight) {
  const FontCase& c = GetParam();
  if (c.stored) put("Fonts", "fchannel", c.stored);
  const WindowRecord* rec = open("#c");
  ASSERT_NE(rec->font, 0);
  EXPECT_EQ(rec->fontName, c.face);
  EXPECT_EQ(win.fonts[rec->font].face, c.face);
  EXPECT_EQ(win.fonts[rec->font].size, c.height);
  EXPECT_EQ(win.fonts[rec->font].weight, c.weight);
  EXPECT_EQ(win.window(rec->handle).font, rec->font);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowFonts,
                         ::testing::Values(FontCase{nullptr, "FixedSys", 12, 0},
                                           FontCase{"Courier,10", "Courier", 10, 0},
                                           FontCase{"Courier,712", "Courier", 12, 700},
                                           FontCase{"Courier,412", "Courier", 12, 400},
                                           FontCase{"Courier,100", "Courier", 100, 0},
                                           FontCase{"Courier,200", "Courier", 100, 100},
                                           FontCase{"Courier,0", "Courier", 12, 0},
                                           FontCase{"Courier,-3", "Courier", 12, 0},
                                           FontCase{"Courier", "FixedSys", 12, 0},
                                           FontCase{"Courier,99999999999999", "Courier", 12,
                                                    0}));

TEST_F(WindowTest, FontKeysByKindAndTheChannelsOwnKeyFirst) {
  put("Fonts", "fchannel", "Chan,11");
  put("Fonts", "f#mine", "Mine,13");
  put("Fonts", "fmessage", "Msg,9");
  put("Fonts", "fquery", "Query,8");
  put("Fonts", "fdccs", "Send,7");
  put("Fonts", "fwwwlist", "Url,6");
  EXPECT_EQ(open("#mine")->fontName, "Mine");
  EXPECT_EQ(open("#other")->fontName, "Chan");
  EXPECT_EQ(open("Message Window")->fontName, "Msg");
  EXPECT_EQ(open("Chat with bob")->fontName, "Query");
  EXPECT_EQ(open("Send bob a")->fontName, "Send");
  EXPECT_EQ(open("Get bob a")->fontName, "FixedSys");
  EXPECT_EQ(open("URL List")->fontName, "Url");
}

// Windows asking for one font share its handle, so what is measured of it
// is measured once; the font goes with the last window that uses it.
TEST_F(WindowTest, WindowsOfOneFontShareItUntilTheLastLetsGo) {
  put("Fonts", "f#a", "Shared,11");
  put("Fonts", "f#c", "Shared,11");
  WindowRecord* a = open("#a");
  WindowRecord* b = open("#b");
  WindowRecord* c = open("#c");
  EXPECT_EQ(a->font, c->font);
  EXPECT_NE(a->font, b->font);
  const FontId shared = a->font;
  ASSERT_TRUE(getfsize(c, "Mono", 9));  // c takes another font
  EXPECT_NE(c->font, shared);
  EXPECT_EQ(win.fonts.count(shared), 1u);
  ASSERT_TRUE(getfsize(b, "Shared", 11));  // b takes the shared one
  EXPECT_EQ(b->font, shared);
  chfree(a);
  EXPECT_EQ(win.fonts.count(shared), 1u);
  chfree(b);
  EXPECT_EQ(win.fonts.count(shared), 0u);
  EXPECT_EQ(win.fonts.count(c->font), 1u);
  EXPECT_NE(open("#a")->font, shared);
}

TEST_F(WindowTest, MetricsComeFromTheFont) {
  const WindowRecord* chan = open("#c");
  EXPECT_EQ(chan->charWidth, win.charWidth);
  EXPECT_EQ(chan->lineHeight, win.fontHeight + 1);
  // "WIWIWIWIWW", the scroll bar less one, and 3.
  EXPECT_EQ(chan->nickListWidth, 10 * win.charWidth + 16 - 1 + 3);
  EXPECT_EQ(win.window(chan->handle).form.nickListWidth, chan->nickListWidth);
  EXPECT_EQ(open("bob")->nickListWidth, 0);
}

// The headless chooser never picks a font; this one answers.
class ChoosingWindows : public HeadlessWindows {
 public:
  std::optional<std::pair<std::string, int>> answer;
  bool asDefault = false;
  std::string offered;  // the default the chooser offered
  std::optional<std::pair<std::string, int>> chooseFont(const std::string&, int,
                                                        const std::string& label,
                                                        bool& setDefault) override {
    offered = label;
    setDefault = asDefault && !label.empty();
    return answer;
  }
};

TEST_F(WindowTest, ChosenFontIsAppliedAndStoredUnderTheKindsKey) {
  ChoosingWindows chooser;
  platform = &chooser;
  resetWindows();
  chooser.answer = std::make_pair(std::string("Mono"), 714);
  const struct {
    const char* name;
    const char* key;  // null: nothing is written
  } cases[] = {{kStatusName, "fstatus"}, {"#c", "f#c"},          {"Message Window", "fmessage"},
               {"bob", nullptr},         {"Send x a", "fdccs"},  {"Links List", "flinks"}};
  for (const auto& c : cases) {
    WindowRecord* rec = findhwnd(MakeNewWindow(c.name));
    ASSERT_NE(rec, nullptr);
    IsSystemMenu(rec->handle, cmd::WindowFont);
    EXPECT_EQ(rec->fontName, "Mono") << c.name;
    EXPECT_EQ(rec->fontSize, 714) << c.name;
    EXPECT_EQ(chooser.fonts[rec->font].weight, 700) << c.name;
    EXPECT_EQ(chooser.window(rec->handle).font, rec->font) << c.name;
    if (c.key) {
      EXPECT_EQ(get("Fonts", c.key), "Mono,714") << c.name;
    }
  }
  EXPECT_EQ(profileKeys("Fonts", szINI).size(), 5u);
  resetWindows();
  platform = &win;
}

TEST_F(WindowTest, SetAsDefaultStoresTheKindsFontInsteadOfTheWindows) {
  ChoosingWindows chooser;
  platform = &chooser;
  resetWindows();
  chooser.answer = std::make_pair(std::string("Mono"), 412);
  WindowRecord* chan = findhwnd(MakeNewWindow("#x"));
  IsSystemMenu(chan->handle, cmd::WindowFont);
  EXPECT_EQ(chooser.offered, "channel font");
  EXPECT_EQ(get("Fonts", "f#x"), "Mono,412");
  chooser.asDefault = true;
  IsSystemMenu(chan->handle, cmd::WindowFont);
  EXPECT_EQ(get("Fonts", "f#x"), "");
  EXPECT_EQ(get("Fonts", "fchannel"), "Mono,412");
  WindowRecord* query = findhwnd(MakeNewWindow("bob"));
  IsSystemMenu(query->handle, cmd::WindowFont);
  EXPECT_EQ(chooser.offered, "query/chat font");
  EXPECT_EQ(get("Fonts", "fquery"), "Mono,412");
  // The Message Window and the status window offer no default.
  IsSystemMenu(findhwnd(MakeNewWindow("Message Window"))->handle, cmd::WindowFont);
  EXPECT_EQ(chooser.offered, "");
  EXPECT_EQ(get("Fonts", "fmessage"), "Mono,412");
  resetWindows();
  platform = &win;
}

struct MenuCase {
  const char* name;
  std::set<int> commands;
};

class WindowMenus : public WindowTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(WindowMenus, EachKindGetsItsItems) {
  const WindowRecord* rec = open(GetParam().name);
  EXPECT_EQ(commandsOf(win.window(rec->handle).menu), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowMenus,
    ::testing::Values(MenuCase{"#c", {136, 137, 138, 139, 140, 141, 142, 143}},
                      MenuCase{"bob", {137, 138, 139, 142, 143}},
                      MenuCase{"Finger Window", {137, 138, 142}},
                      MenuCase{"Links List", {138, 142}},
                      MenuCase{"Send x a", {142}},
                      MenuCase{"Channels List", {142}}));

TEST_F(WindowTest, StatusMenuTexts) {
  const std::vector<MenuItem>& menu = win.window(status).menu;
  ASSERT_EQ(menu.size(), 5u);
  EXPECT_EQ(menu[0].text, "&Window");
  ASSERT_EQ(menu[0].children.size(), 3u);
  EXPECT_EQ(menu[0].children[0].text, "&Reset");
  EXPECT_EQ(menu[0].children[0].command, 140);
  EXPECT_EQ(menu[0].children[1].text, "Re&member");
  EXPECT_EQ(menu[0].children[2].text, "&Forget");
  EXPECT_EQ(menu[1].text, "&Buffer");
  EXPECT_EQ(menu[1].children[0].text, "&Clear");
  EXPECT_EQ(menu[1].children[1].text, "&Save");
  EXPECT_EQ(menu[2].text, "&Font");
  EXPECT_EQ(menu[3].text, "&Logging");
  EXPECT_EQ(menu[4].command, 0);  // separator
  const std::vector<MenuItem>& links = win.window(open("Links List")->handle).menu;
  EXPECT_EQ(links[0].text, "Save &Buffer");
}

TEST_F(WindowTest, ResetAndRemember) {
  WindowRecord* chan = open("#c");
  const Hwnd h = chan->handle;
  IsSystemMenu(h, cmd::Reset);
  EXPECT_EQ(win.beeps, 1);  // nothing remembered

  win.window(h).rect = {10, 20, 410, 320};
  IsSystemMenu(h, cmd::Remember);
  EXPECT_EQ(get("Windows", "#c"), "10,400,20,300,0");
  win.window(h).rect = {0, 0, 100, 100};
  win.window(h).state = ShowState::Maximized;
  IsSystemMenu(h, cmd::Reset);
  EXPECT_EQ(win.window(h).state, ShowState::Normal);
  EXPECT_EQ(win.window(h).rect, (Rect{10, 20, 410, 320}));

  win.window(h).state = ShowState::Minimized;
  IsSystemMenu(h, cmd::Remember);
  EXPECT_EQ(win.beeps, 2);
  EXPECT_EQ(get("Windows", "#c"), "10,400,20,300,0");

  win.window(status).state = ShowState::Minimized;
  IsSystemMenu(status, cmd::Remember);
  EXPECT_EQ(get("Windows", "status"), "0,0,0,0,1");
}

TEST_F(WindowTest, ResetPushesTheWindowInsideTheFrame) {
  put("Windows", "#c", "900,400,650,300,0");
  win.frameClient = {0, 0, 2000, 2000};
  WindowRecord* chan = open("#c");
  win.frameClient = {0, 0, 1000, 700};
  IsSystemMenu(chan->handle, cmd::Reset);
  EXPECT_EQ(rectOf(chan), (Rect{600, 400, 1000, 700}));
}

struct MinimizeCase {
  const char* name;
  NewWindow option;
  void (*prepare)();
  bool minimized;
};

class WindowMinimized : public WindowTest, public ::testing::WithParamInterface<MinimizeCase> {};

TEST_P(WindowMinimized, OpensMinimizedByTheRules) {
  const MinimizeCase& c = GetParam();
  if (c.prepare) c.prepare();
  const Hwnd before = win.activeChild();
  const WindowRecord* rec = open(c.name, c.option);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(win.window(rec->handle).state == ShowState::Minimized, c.minimized);
  // A minimized window leaves the focus where it was.
  EXPECT_EQ(win.activeChild(), c.minimized ? before : rec->handle);
  EXPECT_EQ(CActive, c.minimized ? before : rec->handle);
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowMinimized,
    ::testing::Values(
        MinimizeCase{"Send bob a", NewWindow::Normal, nullptr, false},
        MinimizeCase{"Send bob a", NewWindow::Quiet, nullptr, true},
        MinimizeCase{"Get bob a", NewWindow::Normal, [] { mindcc = 1; }, true},
        MinimizeCase{"Chat with bob", NewWindow::OfferedChat, nullptr, false},
        MinimizeCase{"Chat with bob", NewWindow::Normal, nullptr, false},
        MinimizeCase{"Chat with bob", NewWindow::Normal, [] {
          opt.das = 1;
          opt.accrm = 1;
        }, true},
        MinimizeCase{"Serving bob", NewWindow::Quiet, nullptr, true},
        MinimizeCase{"#inv", NewWindow::Normal, [] { chinv = "#INV"; }, true},
        MinimizeCase{"#other", NewWindow::Normal, [] { chinv = "#inv"; }, false},
        MinimizeCase{"bob", NewWindow::Normal, [] { opt.iqw = 1; }, true},
        MinimizeCase{"bob", NewWindow::Normal, nullptr, false}));

TEST_F(WindowTest, OneShotFlagsAreSpentByTheirWindow) {
  mindcc = 1;
  chinv = "#inv";
  open("Get bob a");
  open("#inv");
  EXPECT_EQ(mindcc, 0);
  EXPECT_EQ(chinv, "");
  EXPECT_NE(win.window(open("Send bob b")->handle).state, ShowState::Minimized);
  const WindowRecord* offer = open("Chat with bob", NewWindow::OfferedChat);
  EXPECT_EQ(offer->createOption, NewWindow::Normal);
}

TEST_F(WindowTest, NewWindowIsMaximizedWhenTheActiveOneIs) {
  const WindowRecord* first = open("#a");
  win.window(first->handle).state = ShowState::Maximized;
  EXPECT_EQ(win.window(open("#b")->handle).state, ShowState::Maximized);
}

TEST_F(WindowTest, InactiveFrameShowsNewWindowsWithoutActivating) {
  win.active = false;
  const Hwnd before = win.activeChild();
  const WindowRecord* rec = open("#a");
  EXPECT_FALSE(win.window(rec->handle).form.activate);
  EXPECT_EQ(win.activeChild(), before);
}

TEST_F(WindowTest, ControlsByKind) {
  const WindowSpec& msg = win.window(open("Message Window")->handle).form;
  EXPECT_TRUE(msg.hasInput);
  EXPECT_EQ(msg.inputText, "/msg ");
  EXPECT_TRUE(msg.acceptsDrops);
  const WindowSpec& chan = win.window(open("#c")->handle).form;
  EXPECT_TRUE(chan.hasInput && chan.hasScrollBar && chan.hasNickList && chan.acceptsDrops);
  EXPECT_EQ(chan.inputText, "");
  const WindowSpec& list = win.window(open("Channels List")->handle).form;
  EXPECT_TRUE(list.hasListBox);
  EXPECT_FALSE(list.hasInput || list.acceptsDrops);
  EXPECT_TRUE(win.window(open("Notify List")->handle).form.acceptsDrops);
  EXPECT_TRUE(win.window(open("URL List")->handle).form.multiSelect);
  const WindowSpec& finger = win.window(open("Finger Window")->handle).form;
  EXPECT_TRUE(finger.hasScrollBar);
  EXPECT_FALSE(finger.hasInput);
  const WindowSpec& send = win.window(open("Send x a")->handle).form;
  EXPECT_FALSE(send.hasInput || send.hasListBox || send.acceptsDrops);
  opt.mleb = 1;
  EXPECT_TRUE(win.window(open("bob")->handle).form.multiLineInput);
  EXPECT_FALSE(win.window(status).form.multiLineInput);
}

TEST_F(WindowTest, FailureIsReportedInTheStatusWindow) {
  win.refuseWindows = true;
  const std::size_t records = szch.size();
  EXPECT_EQ(MakeNewWindow("#c"), 0);
  EXPECT_EQ(szch.size(), records);
  ASSERT_FALSE(findhwnd(status)->buffer.empty());
  EXPECT_EQ(findhwnd(status)->buffer.back().text, "*** Error opening new window!");
  EXPECT_EQ(findhwnd(status)->buffer.back().value, kError);
}

TEST_F(WindowTest, LoggingStartsAtCreationWhenAsked) {
  EXPECT_LT(open("#plain")->logFile, 0);
  opt.autolc = 1;
  EXPECT_GE(open("#auto")->logFile, 0);
  opt.autolc = 0;
  put("Logging", "#kept", "on");
  EXPECT_GE(open("#kept")->logFile, 0);
  opt.autolqc = 1;
  EXPECT_GE(open("bob")->logFile, 0);
  EXPECT_LT(open("Send bob a")->logFile, 0);
}

TEST_F(WindowTest, TextAreaLeavesRoomForInputNickListAndScrollBar) {
  WindowRecord* rec = nullptr;
  Rect area;
  ASSERT_TRUE(GetRect(status, &rec, &area));
  const int input = win.fontHeight + 1 + ebX;
  EXPECT_EQ(area, (Rect{0, 0, 600 - 16, 400 - input}));
  const WindowRecord* chan = open("#c");
  GetRect(chan->handle, nullptr, &area);
  EXPECT_EQ(area.right, 600 - chan->nickListWidth - 16);
  GetRect(open("Finger Window")->handle, nullptr, &area);
  EXPECT_EQ(area.bottom, 400);
  opt.mleb = 1;
  WindowRecord* query = open("bob");
  GetRect(query->handle, nullptr, &area);
  EXPECT_EQ(area.bottom, 400 - 2 * (win.fontHeight + 1) - ebX);
  // While minimized the kept width stands in for the client area.
  win.window(query->handle).state = ShowState::Minimized;
  win.window(query->handle).rect = {0, 0, 30, 30};
  GetRect(query->handle, nullptr, &area);
  EXPECT_EQ(area.right, 600 - 16);
  EXPECT_FALSE(GetRect(12345, nullptr, &area));
}

TEST_F(WindowTest, TitleShowsModesAndTopic) {
  WindowRecord* chan = open("#c");
  settitle(chan);
  EXPECT_EQ(win.window(chan->handle).caption, "#c");
  chan->setModes("+nt");
  settitle(chan);
  EXPECT_EQ(win.window(chan->handle).caption, "#c +nt");
  chan->setTopic("hello");
  settitle(chan);
  EXPECT_EQ(win.window(chan->handle).caption, "#c +nt: hello");
  chan->setModes("");
  settitle(chan);
  EXPECT_EQ(win.window(chan->handle).caption, "#c: hello");
  // A title bar cannot draw formatting codes: the caption shows the words alone.
  chan->setTopic("\x02" "bold\x02 \x03" "4,1red\x03 and \x1funder\x0f");
  settitle(chan);
  EXPECT_EQ(win.window(chan->handle).caption, "#c: bold red and under");
  EXPECT_EQ(chan->topic, "\x02" "bold\x02 \x03" "4,1red\x03 and \x1funder\x0f");
}

TEST_F(WindowTest, LongNamesAreCutToTheirSize) {
  const std::string longName = "#" + std::string(400, 'x');
  const WindowRecord* rec = open(longName);
  EXPECT_EQ(rec->name.size(), kNameSize - 1);
  WindowRecord* chan = open("#c");
  chan->setTopic(std::string(1000, 't'));
  EXPECT_EQ(chan->topic.size(), kTopicSize - 1);
}

}  // namespace quib::test
