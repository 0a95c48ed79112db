// Channel state from the server's membership and mode lines: windows, nick
// lists, the lines shown, and what is sent back.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/delayedops.h"
#include "irc/membership.h"
#include "irc/modes.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "support/fixture.h"

namespace quib::test {

namespace {

using Lines = std::vector<std::string>;

class ChannelTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    resetNickLists();
    freeadl();
    popln.freelines();
    myuserhost.clear();
    szNickName[0] = "me";
    szCHN = "irc.test";
    // The server end of a socket pair stands in for the server: whatever
    // Sendline writes can be read back from it.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    Sock = ends[0];
    server = ends[1];
    makeStatus();
  }
  void TearDown() override {
    resetConnection();
    ::close(server);
    resetNickLists();
    freeadl();
    popln.freelines();
    QuibTest::TearDown();
  }

  // The lines sent to the server since the last call, without line ends.
  Lines sent() {
    char buffer[4096];
    long n;
    while ((n = ::read(server, buffer, sizeof buffer)) > 0) pending.append(buffer, n);
    Lines out;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      out.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
    return out;
  }

  // Joins the channel as the server shows it and lists the nicks, each
  // marked "@" or "+" as in a names reply.
  WindowRecord* joinChannel(const std::string& channel, const Lines& nicks = {}) {
    parseline(":me!me@my.host JOIN :" + channel);
    WindowRecord* rec = channelWindow(channel);
    EXPECT_NE(rec, nullptr);
    for (const std::string& n : nicks) {
      const int status = n[0] == '@' ? kStatusOp : n[0] == '+' ? kStatusVoice : kStatusNormal;
      user(status == kStatusNormal ? n : n.substr(1), rec, kNickSet, status);
    }
    sent();
    return rec;
  }

  static Lines names(const WindowRecord* rec) {
    Lines out;
    for (const ChannelNick n : channelNicks(rec)) out.push_back(nickDisplay(n.nick, n.status));
    return out;
  }
  static std::string last(const WindowRecord* rec) {
    return rec->buffer.empty() ? "" : rec->buffer.back().text;
  }
  // The latest message of the status window, whose messages come framed.
  std::string lastStatus() {
    const Lines shown = lines(statwin);
    EXPECT_GE(shown.size(), 2u);
    if (shown.size() < 2) return "";
    EXPECT_EQ(shown.back(), "-");
    return shown[shown.size() - 2];
  }

  int server = -1;
  std::string pending;
};

TEST_F(ChannelTest, OwnJoinOpensTheChannelAndAsksForItsModes) {
  parseline(":me!me@my.host JOIN :#c");
  WindowRecord* rec = channelWindow("#c");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(last(rec), "*** Now talking in #c");
  EXPECT_EQ(win.window(rec->handle).caption, "#c");
  EXPECT_EQ(sent(), Lines{"MODE #c"});
  EXPECT_EQ(rec->modeQuery, 1);
  EXPECT_EQ(names(rec), Lines{"me"});
  EXPECT_EQ(myuserhost, "me@my.host");

  // A join that carries op status reads as the server opping us.
  parseline(":me!me@my.host JOIN :#d\x07o");
  WindowRecord* d = channelWindow("#d");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(names(d), Lines{"@me"});
  EXPECT_EQ(last(d), "*** irc.test sets mode: +o me");
}

TEST_F(ChannelTest, OwnJoinThatCannotBeAChannelIsPartedAgain) {
  const std::string tooLong = "#" + std::string(90, 'x');
  struct Case {
    std::string channel;
    Lines sends;
  } cases[] = {{"nochannel", {"PART nochannel"}}, {tooLong, {"PART " + tooLong}}};
  for (const Case& c : cases) {
    parseline(":me!me@my.host JOIN :" + c.channel);
    EXPECT_EQ(exists(c.channel), nullptr) << c.channel;
    EXPECT_EQ(sent(), c.sends) << c.channel;
  }
  win.refuseWindows = true;
  parseline(":me!me@my.host JOIN :#refused");
  EXPECT_EQ(exists("#refused"), nullptr);
  EXPECT_EQ(lastStatus(), "*** ERROR: Unable to open Channel Window");
  const LineList& shown = statusRecord()->buffer;
  EXPECT_EQ(std::prev(shown.end(), 2)->value, kError);
}

TEST_F(ChannelTest, JoinsAndPartsOfOthersFollowTheDisplayOptions) {
  struct Case {
    int sjpc, ajpf, sua;
    std::string join, part;
  } cases[] = {
      {1, 0, 1, "*** bob (b@h.net) has joined #c", "*** bob (b@h.net) has left #c (gone now)"},
      {1, 0, 0, "*** bob has joined #c", "*** bob has left #c (gone now)"},
      {1, 1, 1, "*** Joins: bob (b@h.net)", "*** Parts: bob (b@h.net) (gone now)"},
      {1, 1, 0, "*** Joins: bob", "*** Parts: bob (gone now)"},
      {0, 1, 1, "*** Joins #c: bob (b@h.net)", "*** Parts #c: bob (b@h.net) (gone now)"},
      {0, 0, 1, "*** bob (b@h.net) has joined #c", "*** bob (b@h.net) has left #c (gone now)"},
  };
  WindowRecord* rec = joinChannel("#c");
  for (const Case& c : cases) {
    opt.sjpc = c.sjpc;
    opt.ajpf = c.ajpf;
    opt.sua = c.sua;
    parseline(":bob!b@h.net JOIN :#c");
    EXPECT_EQ(c.sjpc ? last(rec) : lastStatus(), c.join);
    EXPECT_EQ(names(rec), (Lines{"bob", "me"}));
    parseline(":bob!b@h.net PART #c :gone now");
    EXPECT_EQ(c.sjpc ? last(rec) : lastStatus(), c.part);
    EXPECT_EQ(names(rec), Lines{"me"});
  }
  EXPECT_TRUE(sent().empty());

  opt.sjpc = 1;
  opt.tse = 1;
  parseline(":bob!b@h.net JOIN :#c");
  EXPECT_EQ(last(rec).front(), '[');
  EXPECT_TRUE(last(rec).ends_with("] *** bob (b@h.net) has joined #c"));
}

TEST_F(ChannelTest, LinesForChannelsWithoutAWindowChangeNothing) {
  WindowRecord* rec = joinChannel("#c", {"bob"});
  const Lines before = lines(rec->handle);
  const Lines statusBefore = lines(statwin);
  for (const char* line :
       {":carol!c@h JOIN #other", ":bob!b@h PART #other", ":op!o@h KICK #other bob",
        ":op!o@h MODE #other +o bob", ":op!o@h TOPIC #other :x"})
    parseline(line);
  EXPECT_EQ(lines(rec->handle), before);
  EXPECT_EQ(lines(statwin), statusBefore);
  EXPECT_EQ(names(rec), (Lines{"bob", "me"}));
}

// One channel through a run of events; after each line the nick list and
// the line the channel shows.
TEST_F(ChannelTest, EventsKeepTheNickListInOrder) {
  WindowRecord* rec = joinChannel("#c", {"@op", "+vee", "alice", "bob"});
  struct Step {
    std::string line;
    Lines nicks;
    std::string shown;
  } steps[] = {
      {":carol!c@h JOIN #c",
       {"@op", "+vee", "alice", "bob", "carol", "me"},
       "*** carol (c@h) has joined #c"},
      {":op!o@h MODE #c +o-o+v-v alice op bob vee",
       {"@alice", "+bob", "carol", "me", "op", "vee"},
       "*** op sets mode: +o-o+v-v alice op bob vee"},
      // b, k and l take their parameters; -o on a normal nick changes nothing.
      {":op!o@h MODE #c +b-o+k+l *!*@bad carol key 10",
       {"@alice", "+bob", "carol", "me", "op", "vee"},
       "*** op sets mode: +b-o+k+l *!*@bad carol key 10"},
      // The parameters run out: the walk stops at the o that has none.
      {":op!o@h MODE #c +vvo carol me", {"@alice", "+bob", "+carol", "+me", "op", "vee"}, ""},
      {":op!o@h MODE #c +ov-v alice", {"@alice", "+bob", "+carol", "+me", "op", "vee"}, ""},
      // Op on a voiced nick, then deop: still voiced, as the server has it.
      {":op!o@h MODE #c +o carol", {"@alice", "@carol", "+bob", "+me", "op", "vee"}, ""},
      {":op!o@h MODE #c -o carol", {"@alice", "+bob", "+carol", "+me", "op", "vee"}, ""},
      // Letters before any sign take their parameter and change nothing.
      {":op!o@h MODE #c ov alice bob", {"@alice", "+bob", "+carol", "+me", "op", "vee"}, ""},
      // +l and -k take 10 and key, so v gets vee.
      {":op!o@h MODE #c +l-k+v 10 key vee",
       {"@alice", "+bob", "+carol", "+me", "+vee", "op"},
       "*** op sets mode: +l-k+v 10 key vee"},
      {":op!o@h MODE #c -v+v-v nobody alice carol",
       {"@alice", "+bob", "+me", "+vee", "carol", "op"},
       ""},
      {":alice!a@h PART #c :bye",
       {"+bob", "+me", "+vee", "carol", "op"},
       "*** alice (a@h) has left #c (bye)"},
      // The reason is every word after the channel; an empty one is none.
      {":nobody!n@h PART #c", {"+bob", "+me", "+vee", "carol", "op"}, "*** nobody (n@h) has left #c"},
      {":nobody!n@h PART #c :", {"+bob", "+me", "+vee", "carol", "op"}, "*** nobody (n@h) has left #c"},
      {":nobody!n@h PART #c two words",
       {"+bob", "+me", "+vee", "carol", "op"},
       "*** nobody (n@h) has left #c (two words)"},
      {":op!o@h KICK #c bob :flood",
       {"+me", "+vee", "carol", "op"},
       "*** bob was kicked by op (flood)"},
      {":op!o@h KICK #c carol", {"+me", "+vee", "op"}, "*** carol was kicked by op"},
      {":vee!v@h NICK :Zed", {"+me", "+Zed", "op"}, "*** vee is now known as Zed"},
      {":op!o@h NICK :Aaron", {"+me", "+Zed", "Aaron"}, "*** op is now known as Aaron"},
      {":Aaron!o@h TOPIC #c :new topic",
       {"+me", "+Zed", "Aaron"},
       "*** Aaron changes topic to \"new topic\""},
      {":Aaron!o@h QUIT :Leaving", {"+me", "+Zed"}, "*** Aaron has quit IRC (Leaving)"},
  };
  for (const Step& s : steps) {
    parseline(s.line);
    EXPECT_EQ(names(rec), s.nicks) << s.line;
    if (!s.shown.empty()) {
      EXPECT_EQ(last(rec), s.shown) << s.line;
    }
  }
  EXPECT_EQ(rec->topic, "new topic");
  EXPECT_EQ(win.window(rec->handle).caption, "#c: new topic");
}

TEST_F(ChannelTest, ModeChangesAreShownWhereTheOptionsSay) {
  WindowRecord* rec = joinChannel("#c", {"bob"});
  opt.smic = 0;
  parseline(":op!o@h MODE #c +m");
  EXPECT_EQ(lastStatus(), "*** op sets #c mode: +m");
  parseline(":bob!b@h MODE bob :+i");
  EXPECT_EQ(lastStatus(), "*** bob sets mode: +i");
  opt.smic = 1;
  const std::size_t before = rec->buffer.size();
  parseline(":op!o@h MODE #c +n");
  EXPECT_EQ(rec->buffer.size(), before + 1);
  EXPECT_EQ(last(rec), "*** op sets mode: +n");
  EXPECT_EQ(rec->buffer.back().value, kInfo);
}

TEST_F(ChannelTest, OneModeQueryAtATime) {
  WindowRecord* rec = joinChannel("#c");
  ASSERT_EQ(rec->modeQuery, 1);  // the query sent on joining is unanswered
  parseline(":op!o@h MODE #c +m");
  parseline(":op!o@h MODE #c +n");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(rec->modeQuery, 2);
  parseline(":irc.test 324 me #c +mn");
  EXPECT_EQ(sent(), Lines{"MODE #c"});
  EXPECT_EQ(rec->modeQuery, 1);
  parseline(":irc.test 324 me #c +mn");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(rec->modeQuery, 0);
  // Nick modes alone ask nothing.
  parseline(":op!o@h MODE #c +o me");
  EXPECT_TRUE(sent().empty());
  parseline(":op!o@h MODE #c -t");
  EXPECT_EQ(sent(), Lines{"MODE #c"});

  // With remote events on, the query waits until the event has run.
  rec->modeQuery = 0;
  opt.lfe = 1;
  parseline(":op!o@h MODE #c +t");
  EXPECT_EQ(sent(), Lines{"MODE #c"});
  EXPECT_TRUE(sendmode.empty());
  EXPECT_EQ(rec->modeQuery, 1);
}

TEST_F(ChannelTest, ModeLineLeavesWhatTheModeEventsNeed) {
  joinChannel("#c", {"@op", "bob", "carol"});
  opt.lfe = 1;
  parseline(":op!o@h MODE #c +o-o+b+k bob op *!*@x secret");
  Lines items;
  std::vector<int> kinds;
  for (const LineNode& n : modenick) {
    items.push_back(n.text);
    kinds.push_back(n.value);
  }
  EXPECT_EQ(items, (Lines{"bob", "op", "*!*@x"}));
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(keyword, "secret");
}

TEST_F(ChannelTest, OwnUserModes) {
  parseline(":me MODE me :+iw");
  EXPECT_EQ(szUmode, "[+iw]");
  EXPECT_EQ(lastStatus(), "*** me sets mode: +iw");
  parseline(":me MODE me :+o-w");
  EXPECT_EQ(szUmode, "[+io]");
  bool greeted = false;
  for (const LineNode& n : statusRecord()->buffer)
    if (n.text == "*** Greetings IRCop ***") greeted = n.value == kAction;
  EXPECT_TRUE(greeted);
}

TEST_F(ChannelTest, KickedWithRejoinWaitsForTheRejoin) {
  opt.rcwk = 1;
  WindowRecord* rec = joinChannel("#c", {"@op"});
  const Hwnd handle = rec->handle;
  parseline(":op!o@h KICK #c me :out");
  EXPECT_EQ(sent(), Lines{"JOIN #c"});
  const Lines shown = lines(handle);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "*** You were kicked by op (out)");
  EXPECT_EQ(shown.back(), "*** Attempting to rejoin...");
  EXPECT_EQ(rec->buffer.back().value, kFeedback);
  EXPECT_FALSE(win.window(handle).inputEnabled);
  EXPECT_TRUE(rec->rejoinPending);
  EXPECT_EQ(names(rec), Lines{"@op"});
  EXPECT_EQ(lastStatus(), "*** You were kicked from #c by op (out)");

  parseline(":me!me@my.host JOIN :#c");
  EXPECT_EQ(channelWindow("#c"), rec);
  EXPECT_EQ(last(rec), "*** Rejoined channel #c");
  EXPECT_TRUE(win.window(handle).inputEnabled);
  EXPECT_FALSE(rec->rejoinPending);
  EXPECT_EQ(names(rec), (Lines{"@op", "me"}));
  EXPECT_TRUE(sent().empty());
}

TEST_F(ChannelTest, KickedOtherwiseClosesTheChannel) {
  struct Case {
    int rcwk;
    std::string line, status;
  } cases[] = {
      {0, ":op!o@h KICK #c me :out", "*** You were kicked from #c by op (out)"},
      {0, ":op!o@h KICK #c me", "*** You were kicked from #c by op"},
      // Kicking ourselves is no reason to come back.
      {1, ":me!me@my.host KICK #c me :oops", "*** You were kicked from #c by me (oops)"},
  };
  for (const Case& c : cases) {
    opt.rcwk = c.rcwk;
    const Hwnd handle = joinChannel("#c", {"@op"})->handle;
    parseline(c.line);
    EXPECT_EQ(channelWindow("#c"), nullptr) << c.line;
    EXPECT_EQ(win.windows.count(handle), 0u) << c.line;
    EXPECT_EQ(lastStatus(), c.status);
    EXPECT_TRUE(sent().empty()) << c.line;
  }
}

// Leaving a channel sends one PART and acts on it once, whichever side
// started it.
TEST_F(ChannelTest, OwnPartIsActedOnOnce) {
  // After /part the server's PART closes the window, and closing sends no
  // second PART.
  const Hwnd handle = joinChannel("#c", {"bob"})->handle;
  parseline(":me!me@my.host PART #c");
  EXPECT_EQ(channelWindow("#c"), nullptr);
  EXPECT_EQ(win.windows.count(handle), 0u);
  EXPECT_TRUE(sent().empty());

  // Closing the window sends one PART; the server's echo finds nothing to do.
  const Hwnd closing = joinChannel("#c", {"bob"})->handle;
  ASSERT_TRUE(closewindow(closing));
  ws().destroyWindow(closing);
  EXPECT_EQ(channelWindow("#c"), nullptr);
  EXPECT_EQ(sent(), Lines{"PART #c"});
  parseline(":me!me@my.host PART #c");
  EXPECT_TRUE(sent().empty());

  // An echo that still finds the window marked parted, its own PART acted
  // on, is ignored. Acting on our PART cleans the address list, which shows
  // whether the echo was acted on again.
  opt.mil = 1;
  WindowRecord* rec = joinChannel("#c", {"bob"});
  rec->parted = true;
  parseline(":me!me@my.host PART #c");
  ASSERT_EQ(channelWindow("#c"), rec);
  parseline(":svc!s@services TOPIC #c :hello");
  const Lines shown = lines(rec->handle);
  parseline(":me!me@my.host PART #c");
  EXPECT_EQ(channelWindow("#c"), rec);
  EXPECT_EQ(lines(rec->handle), shown);
  std::string entry;
  EXPECT_TRUE(findnick("svc", entry));
  EXPECT_TRUE(sent().empty());
}

TEST_F(ChannelTest, QuitsShowInEveryChannelOfTheNick) {
  struct Case {
    int sqoc, ajpf;
    std::string line, inChannel, inStatus;
  } cases[] = {
      {1, 0, ":bob!b@h QUIT :bye", "*** bob has quit IRC (bye)", "*** bob (b@h) Quit (bye)"},
      {1, 1, ":bob!b@h QUIT :bye", "*** Quits: bob (bye)", "*** bob (b@h) Quit (bye)"},
      {1, 0, ":bob!b@h QUIT", "*** bob has quit IRC", "*** bob (b@h) Quit"},
      {0, 0, ":bob!b@h QUIT :bye", "", "*** bob (b@h) Quit (bye)"},
  };
  WindowRecord* c = joinChannel("#c");
  WindowRecord* d = joinChannel("#d");
  WindowRecord* e = joinChannel("#e", {"carol"});
  for (const Case& k : cases) {
    opt.sqoc = k.sqoc;
    opt.ajpf = k.ajpf;
    user("bob", c, kNickSet, kStatusOp);
    user("bob", d, kNickSet, kStatusNormal);
    const std::string beforeC = last(c);
    const std::string beforeD = last(d);
    const std::string untouched = last(e);
    parseline(k.line);
    EXPECT_EQ(last(c), k.inChannel.empty() ? beforeC : k.inChannel) << k.line;
    EXPECT_EQ(last(d), k.inChannel.empty() ? beforeD : k.inChannel) << k.line;
    EXPECT_EQ(last(e), untouched) << k.line;
    EXPECT_EQ(lastStatus(), k.inStatus) << k.line;
    EXPECT_FALSE(onchannel("bob")) << k.line;
  }
}

TEST_F(ChannelTest, KillRemovesTheVictimEverywhere) {
  WindowRecord* c = joinChannel("#c", {"bob", "carol"});
  WindowRecord* d = joinChannel("#d", {"+bob"});
  parseline(":oper!o@h KILL bob :spam");
  EXPECT_EQ(names(c), (Lines{"carol", "me"}));
  EXPECT_EQ(names(d), Lines{"me"});
  EXPECT_EQ(lastStatus(), "*** bob killed by oper (spam)");
  EXPECT_EQ(std::prev(statusRecord()->buffer.end(), 2)->value, kFeedback);
  parseline(":oper!o@h KILL me :bye");
  EXPECT_EQ(lastStatus(), "*** You were killed by oper (bye)");
}

TEST_F(ChannelTest, NickChangesFollowQueriesAndOurOwnNick) {
  const Hwnd bob = MakeNewWindow("bob");
  MakeNewWindow("x");
  const Hwnd y = MakeNewWindow("y");
  parseline(":bob!b@h NICK :robert");
  EXPECT_EQ(exists("robert"), findhwnd(bob));
  EXPECT_EQ(win.window(bob).caption, "robert");
  // Another query already has the new name: neither is renamed.
  parseline(":x!x@h NICK :y");
  EXPECT_NE(exists("x"), nullptr);
  EXPECT_EQ(exists("y"), findhwnd(y));

  szNickName[1] = "me";
  wnick = 1;
  szNickName[0] = "first";
  WindowRecord* c = joinChannel("#c", {"@me"});
  parseline(":me!me@my.host NICK :newme");
  EXPECT_EQ(lastStatus(), "*** Your nick is now newme");
  EXPECT_EQ(szNickName[0], "newme");
  EXPECT_EQ(wnick, 0);
  EXPECT_EQ(names(c), Lines{"@newme"});
}

TEST_F(ChannelTest, TopicIsKeptAtItsSize) {
  WindowRecord* rec = joinChannel("#c");
  parseline(":bob!b@h TOPIC #c :" + std::string(300, 't'));
  EXPECT_EQ(rec->topic, std::string(246, 't'));
  parseline(":bob!b@h TOPIC #c");
  EXPECT_EQ(rec->topic, "");
  EXPECT_EQ(win.window(rec->handle).caption, "#c");
}

TEST_F(ChannelTest, DelayedOpsFireOnlyForNicksStillWaitingForThem) {
  WindowRecord* rec = joinChannel("#c", {"@me", "bob", "carol", "dave"});
  for (int i = 0; i < 300; ++i) pop(7, "#c", "bob");
  for (const LineNode& n : popln) {
    EXPECT_GE(n.value, 4);
    EXPECT_LE(n.value, 10);
  }
  popln.freelines();
  for (int i = 0; i < 100; ++i) pop(1, "#c", "bob");
  for (const LineNode& n : popln) EXPECT_GE(n.value, 2);
  popln.freelines();

  pop(0, "#c", "bob");
  EXPECT_EQ(sent(), Lines{"MODE #c +o bob"});
  popln.aline("#c bob", false, 2);
  popln.aline("#c carol", false, 2);
  popln.aline("#c dave", false, 2);
  parseline(":carol!c@h PART #c");         // left: cancelled
  user("dave", rec, kNickSet, kStatusOp);  // opped by someone else first
  tickopln();
  EXPECT_TRUE(sent().empty());
  tickopln();
  EXPECT_EQ(sent(), Lines{"MODE #c +o bob"});
  tickopln();
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(popln.empty());
}

TEST_F(ChannelTest, AddressListFollowsTheChannels) {
  opt.mil = 1;
  joinChannel("#c");
  joinChannel("#d");
  parseline(":bob!b@h JOIN #c");
  parseline(":carol!c@h JOIN #c");
  parseline(":carol!c@h JOIN #d");
  std::string entry;
  ASSERT_TRUE(findnick("BOB", entry));
  EXPECT_EQ(entry, "bob!b@h");
  parseline(":bob!b@h NICK :rob");
  EXPECT_FALSE(findnick("bob", entry));
  ASSERT_TRUE(findnick("rob", entry));
  EXPECT_EQ(entry, "rob!b@h");
  parseline(":rob!b@h PART #c");
  EXPECT_FALSE(findnick("rob", entry));

  // A topic setter on no channel of ours stays only until the next clean.
  parseline(":svc!s@services TOPIC #c :hello");
  EXPECT_TRUE(findnick("svc", entry));
  parseline(":dave!d@h JOIN #c");
  parseline(":dave!d@h PART #c");
  EXPECT_FALSE(findnick("svc", entry));

  // Leaving #c drops its nicks, but not those still seen on #d.
  parseline(":erin!e@h JOIN #c");
  parseline(":dave!d@h JOIN #c");
  parseline(":dave!d@h PART #c");
  ASSERT_TRUE(findnick("erin", entry));
  parseline(":me!me@my.host PART #c");
  EXPECT_FALSE(findnick("erin", entry));
  EXPECT_TRUE(findnick("carol", entry));
}

}  // namespace

}  // namespace quib::test
