// The channels list: the request, the criteria applied to the server's
// replies, the window's rows and menu, and the list file filtered again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/hooks.h"
#include "app/window.h"
#include "irc/linefixture.h"
#include "lists/channelcriteria.h"
#include "lists/channellist.h"
#include "lists/channelsfolder.h"

namespace quib::test {
namespace {

// The command line a menu item ran, with its parameters.
std::string ranLine;

class ChannelListTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    opt.listmin = 0;
    opt.listmax = 999;
    opt.hnanc = 0;
  }
  // A whole reply: 321, the entries, 323.
  void reply(const Lines& entries) {
    line(":irc.test 321 me Channel :Users  Name");
    for (const std::string& e : entries) line(":irc.test 322 me " + e);
    line(":irc.test 323 me :End of LIST");
  }
  Lines rows() const { return win.windows.at(listwin).list; }
  Lines fileLines() const {
    Lines out;
    const std::string content = readFile("channels.txt");
    for (std::size_t at = 0, end; (end = content.find('\n', at)) != std::string::npos; at = end + 1)
      out.push_back(content.substr(at, end - at));
    return out;
  }
};

TEST_F(ChannelListTest, RequestCarriesTheRangeOnlyWhereServersTakeIt) {
  struct Case {
    const char* server;
    const char* version;
    int min, max;
    const char* request;
  };
  const Case cases[] = {
      {"irc.undernet.org", "", 5, 50, "LIST >4,<51"},
      {"Hub.UnderNet.Org", "", 0, 50, "LIST >0,<51"},
      {"irc.example.org", "u2.10.12", 3, 999, "LIST >2,<1000"},
      {"irc.example.org", "ngircd-26", 5, 50, "LIST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    szCHN = c.server;
    serversion = c.version;
    opt.listmin = c.min;
    opt.listmax = c.max;
    sendlistrequest();
    EXPECT_EQ(sent(), Lines{c.request});
    EXPECT_EQ(InListing, 1);
    InListing = 0;
  }
}

TEST_F(ChannelListTest, RangeIsKeptWithinItsBounds) {
  struct Case {
    int min, max, wantMin, wantMax;
  };
  const Case cases[] = {{500, 100, 500, 500}, {3, 5000, 3, 999}, {-4, -1, 0, 999},
                        {1200, 10, 999, 999}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    opt.listmin = c.min;
    opt.listmax = c.max;
    checkminmax();
    EXPECT_EQ(opt.listmin, c.wantMin) << c.min << "," << c.max;
    EXPECT_EQ(opt.listmax, c.wantMax) << c.min << "," << c.max;
  }
}

TEST_F(ChannelListTest, CriteriaChooseTheShownEntries) {
  const Lines entries = {"#linux 10 :kernel talk", "#help 4 :ask here", "#music 30 :linux tunes",
                         "#Linux-warez 12 :free stuff", "#_odd 8 :odd", "#tiny 1 :help wanted"};
  struct Case {
    const char* match;
    bool topics;
    const char* hide;  // with hiding on when not empty
    bool alphanumeric;
    int min, max;
    Lines shown;  // channel names in window order
  };
  const Case cases[] = {
      {"", false, "", false, 0, 999, {"#_odd", "#help", "#linux", "#Linux-warez", "#music", "#tiny"}},
      {"linux help", false, "", false, 0, 999, {"#help", "#linux", "#Linux-warez"}},
      {"linux help", true, "", false, 0, 999,
       {"#help", "#linux", "#Linux-warez", "#music", "#tiny"}},
      // A hide word wins over a match word.
      {"linux", false, "warez", false, 0, 999, {"#linux"}},
      {"", false, "", true, 0, 999, {"#help", "#linux", "#Linux-warez", "#music", "#tiny"}},
      {"", false, "", false, 5, 12, {"#_odd", "#linux", "#Linux-warez"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match + std::string("/") + c.hide);
    liststr = c.match;
    opt.matchtext = c.topics;
    xliststr = c.hide;
    opt.exclude = *c.hide != '\0';
    opt.hnanc = c.alphanumeric;
    opt.listmin = c.min;
    opt.listmax = c.max;
    reply(entries);
    Lines names;
    for (const std::string& row : rows()) names.push_back(row.substr(1, row.find('\t') - 1));
    EXPECT_EQ(names, c.shown);
    EXPECT_EQ(numchans, 6);
    EXPECT_EQ(numchansshown, static_cast<int>(c.shown.size()));
  }
}

TEST_F(ChannelListTest, RowsAreSortedUnlessAskedNotTo) {
  const Lines entries = {"#b 3 :two", "#C 3 :three", "#a 3 :"};
  reply(entries);
  EXPECT_EQ(rows(), (Lines{" #a\t3", " #b\t3\ttwo", " #C\t3\tthree"}));
  opt.dscl = 1;
  reply(entries);
  EXPECT_EQ(rows(), (Lines{" #b\t3\ttwo", " #C\t3\tthree", " #a\t3"}));
}

// The names of the rows in the logic's order.
Lines shownNames() {
  Lines names;
  for (std::size_t i = 0; i < channellistsize(); ++i) {
    const std::string& row = channellistrow(i);
    names.push_back(row.substr(1, row.find('\t') - 1));
  }
  return names;
}

TEST_F(ChannelListTest, RowsSortByTheChosenColumnEitherWayAndTheSelectionFollows) {
  reply({"#b 30 :zeta", "#C 4 :Alpha", "#a 30 :", "#d 100 :alpha"});
  const struct {
    ListOrder by;
    bool descending;
    Lines names;
  } cases[] = {
      {ListOrder::Channel, true, {"#d", "#C", "#b", "#a"}},
      // Counts as numbers; equal counts and topics by name, whichever way.
      {ListOrder::Users, false, {"#C", "#a", "#b", "#d"}},
      {ListOrder::Users, true, {"#d", "#a", "#b", "#C"}},
      {ListOrder::Topic, false, {"#a", "#C", "#d", "#b"}},
      {ListOrder::Topic, true, {"#b", "#C", "#d", "#a"}},
      {ListOrder::Channel, false, {"#a", "#b", "#C", "#d"}},
      {ListOrder::Criteria, true, {"#a", "#b", "#C", "#d"}},
  };
  std::vector<int> follow = {1, -1, 9};  // #b, nothing and past the end
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    sortchannellist(c.by, c.descending, follow);
    EXPECT_EQ(shownNames(), c.names);
    EXPECT_EQ(c.names[follow[0]], "#b");
    EXPECT_EQ(follow[1], -1);
    EXPECT_EQ(follow[2], -1);
    follow[2] = 9;
  }

  // A row arriving later takes its place in the chosen order, and the
  // window is told that place.
  sortchannellist(ListOrder::Users, true, follow);
  line(":irc.test 321 me Channel :Users  Name");
  for (const char* e : {"#b 30 :zeta", "#C 4 :Alpha", "#d 100 :alpha", "#e 50 :late"})
    line(std::string(":irc.test 322 me ") + e);
  EXPECT_EQ(shownNames(), (Lines{"#d", "#e", "#b", "#C"}));
  EXPECT_EQ(rows(), (Lines{" #d\t100\talpha", " #e\t50\tlate", " #b\t30\tzeta", " #C\t4\tAlpha"}));
  line(":irc.test 323 me :End of LIST");

  // As they came, when the criteria do not sort.
  opt.dscl = 1;
  sortchannellist(ListOrder::Criteria, false, follow);
  EXPECT_EQ(shownNames(), (Lines{"#b", "#C", "#d", "#e"}));

  // A window made again starts in the criteria's order.
  opt.dscl = 0;
  sortchannellist(ListOrder::Topic, false, follow);
  ASSERT_TRUE(ChildClose(listwin));
  reply({"#z 1 :a", "#y 2 :b"});
  EXPECT_EQ(shownNames(), (Lines{"#y", "#z"}));
}

TEST_F(ChannelListTest, MalformedEntriesAreDropped) {
  const Lines bad = {
      "#nousers",                              // no users, no topic
      "#notrailing 5",                         // no trailing parameter
      "#abcdefghijklmnopqrstuvwxy 5 :26 chars",
      "nochannel 5 :no prefix",
      "# 5 :name too short",
      "#count five :not a number",
      "#neg -3 :negative",
      "#huge 99999999999999 :too many digits",
      ":#c 5",
  };
  reply(bad);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(numchans, 0);
  EXPECT_EQ(fileLines().size(), 1u);  // the header only
  // The longest name allowed is shown.
  reply({"#abcdefghijklmnopqrstuvwx 5 :25 chars"});
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(ChannelListTest, CaptionCountsAndNamesTheListing) {
  reply({"#a 3 :x", "#b 1 :y"});
  opt.listmin = 2;
  reply({"#a 3 :x", "#b 1 :y"});
  const std::string& caption = win.windows.at(listwin).caption;
  EXPECT_TRUE(caption.starts_with("1/2 Channels on irc.test ")) << caption;
  EXPECT_EQ(fileLines().front(), caption.substr(std::string("1/2 Channels on ").size()));
}

TEST_F(ChannelListTest, ListFileKeepsWhatTheHideCriteriaLetThrough) {
  xliststr = "warez";
  opt.exclude = 1;
  opt.hnanc = 1;
  opt.listmin = 5;
  reply({"#linux 10 :kernel", "#warez 12 :x", "#small 2 :warez but few", "#_odd 9 :y", "#q 7 :"});
  const Lines file = fileLines();
  ASSERT_EQ(file.size(), 4u);
  EXPECT_TRUE(file[0].starts_with("irc.test "));
  EXPECT_EQ(Lines(file.begin() + 1, file.end()), (Lines{"#linux 10 kernel", "#small 2 warez but few", "#q 7"}));
}

TEST_F(ChannelListTest, ApplyFiltersTheListFileAgain) {
  reply({"#linux 10 :kernel", "#help 4 :ask", "#music 30 :tunes"});
  liststr = "u";
  parseck();
  refilterlist();
  EXPECT_EQ(rows(), (Lines{" #linux\t10\tkernel", " #music\t30\ttunes"}));
  EXPECT_TRUE(win.windows.at(listwin).caption.starts_with("2/3 Channels on irc.test ")) << win.windows.at(listwin).caption;
  // Lines a hand edit broke are skipped.
  writeFile("channels.txt", "server time\n#ok 3 fine\n#bad x\n\n#also 4\n");
  liststr.clear();
  parseck();
  refilterlist();
  EXPECT_EQ(rows(), (Lines{" #also\t4", " #ok\t3\tfine"}));
  EXPECT_EQ(numchans, 2);
}

TEST_F(ChannelListTest, UnfinishedListingLeavesTheLastFile) {
  reply({"#old 3 :kept"});
  const std::string before = readFile("channels.txt");
  line(":irc.test 321 me Channel :Users  Name");
  line(":irc.test 322 me #new 5 :arriving");
  EXPECT_EQ(readFile("channels.txt"), before);
  // The window stays while the listing arrives.
  EXPECT_FALSE(ChildClose(listwin));
  EXPECT_NE(findhwnd(listwin), nullptr);
}

TEST_F(ChannelListTest, MenuActsOnTheSelectedRow) {
  runCommandLine = [](Hwnd, const std::string& command, const std::string& params) {
    ranLine = command + " " + params;
  };
  reply({"#linux 10 :see http://www.kernel.org", "#help 4 :ask"});
  win.windows.at(listwin).selection = {1};  // #linux
  struct Case {
    int item;
    const char* ran;
  };
  for (const Case& c : {Case{3624, "/join $1 #linux"}, Case{3625, "/names $1 #linux"}}) {
    ranLine.clear();
    win.menuChoices.push_back(c.item);
    channellistmenu(listwin);
    EXPECT_EQ(ranLine, c.ran);
  }
  win.menuChoices.push_back(3626);
  channellistmenu(listwin);
  EXPECT_TRUE(FindItem("#LINUX"));
  win.menuChoices.push_back(3629);
  channellistmenu(listwin);
  ASSERT_EQ(szurl.size(), 1u);
  EXPECT_NE(szurl.begin()->text.find("http://www.kernel.org"), std::string::npos);

  win.saveAnswer = path("saved.txt");
  win.menuChoices.push_back(3627);
  channellistmenu(listwin);
  const std::string saved = readFile("saved.txt");
  EXPECT_NE(saved.find("\n#help 4 ask\n#linux 10 see http://www.kernel.org\n"), std::string::npos)
      << saved;

  // Without a selection the row's items beep.
  win.windows.at(listwin).selection.clear();
  const int beeps = win.beeps;
  win.menuChoices.push_back(3624);
  channellistmenu(listwin);
  EXPECT_EQ(win.beeps, beeps + 1);
}

TEST_F(ChannelListTest, MenuWhileRetrievingOffersNothing) {
  line(":irc.test 321 me Channel :Users  Name");
  win.menuChoices.push_back(3624);
  const int beeps = win.beeps;
  channellistmenu(listwin);
  ASSERT_EQ(win.popups.back().size(), 1u);
  EXPECT_EQ(win.popups.back().front().text, "Retrieving channels from IRC Server...");
  EXPECT_EQ(win.beeps, beeps + 1);
}

}  // namespace
}  // namespace quib::test
