// The built-in commands that talk to people and to the server: the lines the
// server receives and what each window shows.
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <set>

#include "config/serverentry.h"
#include "config/serverlist.h"
#include "irc/delayedops.h"
#include "script/commandfixture.h"

namespace quib::test {
namespace {

struct Case {
  const char* where;  // the window the command runs in; "" the status window
  const char* line;
  Lines sent;
  const char* shownIn;  // where the echo or message goes; "" the status window
  std::vector<Shown> shown;
  int result;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.line;
}

class CommandLinesTest : public CommandTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CommandLinesTest, SendsAndShows) {
  const Case& c = GetParam();
  clearAll();
  EXPECT_EQ(run(c.line, named(c.where)), c.result);
  EXPECT_EQ(sent(), c.sent);
  EXPECT_EQ(shown(named(c.shownIn)), c.shown);
}

const std::string A =
    "\x01"
    "ACTION";

INSTANTIATE_TEST_SUITE_P(
    Messages, CommandLinesTest,
    ::testing::Values(
        Case{"#a",
             "/msg dan hi there",
             {"PRIVMSG dan :hi there"},
             "#a",
             {{"-> *dan* hi there", 0}},
             1},
        Case{"#a", "/msg bob hi", {"PRIVMSG bob :hi"}, "bob", {{"<me> hi", 0}}, 1},
        Case{"#a", "/msg #b hi all", {"PRIVMSG #b :hi all"}, "#b", {{"<me> hi all", 0}}, 1},
        Case{"#a", "/.msg dan hi", {"PRIVMSG dan :hi"}, "#a", {}, 1},
        Case{"#a", "/msg -s dan hi", {"PRIVMSG dan :hi"}, "#a", {{"-> *dan* hi", 0}}, 1},
        Case{"#a", "/msg", {}, "#a", {{"* /msg: No nick specified", 1}}, 0},
        Case{"#a", "/msg dan", {}, "#a", {{"*** /msg: No message specified", 1}}, 0},
        Case{"#a", "/msg =dan hi", {}, "#a", {{"*** /msg: No such nick in DCC Chat", 1}}, 0},
        Case{"#a", "/msg = hi", {}, "#a", {{"*** /msg: No nick specified", 1}}, 0},
        Case{"#a",
             "/notice dan hey you",
             {"NOTICE dan :hey you"},
             "#a",
             {{"-> -dan- hey you", 0}},
             1},
        Case{"#a", "/notice", {}, "#a", {{"* /notice: No nick specified", 1}}, 0},
        Case{"#a", "/notice dan", {}, "#a", {{"* /notice: No message specified", 1}}, 0},
        Case{"#a", "/say hello all", {"PRIVMSG #a :hello all"}, "#a", {{"<me> hello all", 0}}, 1},
        // Plain text is always echoed.
        Case{"bob", "/.say hello", {"PRIVMSG bob :hello"}, "bob", {{"<me> hello", 0}}, 1},
        Case{"#a", "/say", {}, "#a", {{"* /say: No message specified", 1}}, 0},
        Case{"", "/say hi", {}, "", {{"*** You're not on a channel", 1}}, 0},
        Case{"Message Window",
             "/say hi",
             {},
             "Message Window",
             {{"*** You must use /msg in this window", 2}},
             0},
        Case{"#a", "/me waves", {"PRIVMSG #a :" + A + " waves\x01"}, "#a", {{"* me waves", 5}}, 1},
        Case{"bob",
             "/action grins widely",
             {"PRIVMSG bob :" + A + " grins widely\x01"},
             "bob",
             {{"* me grins widely", 5}},
             1},
        Case{"#a", "/.me waves", {"PRIVMSG #a :" + A + " waves\x01"}, "#a", {}, 1},
        Case{"#a", "/me", {}, "#a", {{"* /me: No message specified", 1}}, 0},
        Case{"", "/me waves", {}, "", {{"* /me: Can't use /me in this window", 1}}, 0},
        Case{"Message Window",
             "/me waves",
             {},
             "Message Window",
             {{"* /me: You must use /msg in this window", 2}},
             0},
        Case{"#a",
             "/describe #b dances",
             {"PRIVMSG #b :" + A + " dances\x01"},
             "#b",
             {{"* me dances", 5}},
             1},
        Case{"#a",
             "/describe dan dances",
             {"PRIVMSG dan :" + A + " dances\x01"},
             "#a",
             {{"-> *dan* dances", 5}},
             1},
        Case{"#a", "/describe", {}, "#a", {{"* /describe: No nick specified", 1}}, 0},
        Case{"#a", "/describe dan", {}, "#a", {{"* /describe: No message specified", 1}}, 0},
        Case{
            "#a", "/describe =dan hi", {}, "#a", {{"* /describe: No such nick in DCC Chat", 1}}, 0},
        Case{"#a",
             "/ame waves",
             {"PRIVMSG #a :" + A + " waves\x01", "PRIVMSG #b :" + A + " waves\x01"},
             "#b",
             {{"* me waves", 5}},
             1},
        Case{"bob",
             "/amsg back",
             {"PRIVMSG #a :back", "PRIVMSG #b :back"},
             "#a",
             {{"<me> back", 5}},
             1},
        Case{"#a",
             "/ctcp dan version",
             {"PRIVMSG dan :\x01VERSION\x01"},
             "#a",
             {{"-> [dan] VERSION", 3}},
             1},
        Case{"#a",
             "/ctcp dan Userinfo a b",
             {"PRIVMSG dan :\x01USERINFO a b\x01"},
             "#a",
             {{"-> [dan] USERINFO a b", 3}},
             1},
        Case{"#a",
             "/ctcp dan dcc chat",
             {},
             "#a",
             {{"* /ctcp: Use /dcc <command> <parameters>", 2}},
             0},
        Case{"#a", "/ctcp dan", {}, "", {{"* /ctcp: insufficient parameters", 3}}, 0},
        Case{"#a",
             "/omsg hello ops",
             {"PRIVMSG carol :hello ops"},
             "#a",
             {{"-> Ops on #a: hello ops", 0}},
             1},
        Case{"",
             "/onotice #a meeting now",
             {"NOTICE carol :meeting now"},
             "",
             {{"-> Ops on #a: meeting now", 0}},
             1},
        Case{"#a", "/omsg", {}, "#a", {{"* /omsg: insufficient parameters", 1}}, 0},
        Case{"", "/onotice hi", {}, "", {{"* You are not on a channel", 1}}, 0},
        Case{"#b", "/omsg hi", {}, "#b", {{"* You must have Op status!", 1}}, 0},
        Case{"#a", "/wallops hello opers", {"wallops :hello opers"}, "#a", {}, 1},
        Case{"#a", "/GLOBOPS hello", {"GLOBOPS :hello"}, "#a", {}, 1},
        Case{"#a", "/Wallops", {}, "#a", {{"/wallops: insufficient parameters", 1}}, 0}));

INSTANTIATE_TEST_SUITE_P(
    Channels, CommandLinesTest,
    ::testing::Values(
        Case{"#a", "/join #x", {"JOIN #x"}, "#a", {}, 1},
        Case{"#a", "/join #x,#y key", {"JOIN #x,#y key"}, "#a", {}, 1},
        Case{"#a", "/join", {}, "#a", {{"* /join: no channel specified", 1}}, 0},
        Case{"#a", "/part", {"PART #a"}, "#a", {}, 1},
        Case{"#a", "/part #b", {"PART #b "}, "#a", {}, 1},
        Case{"#a", "/leave #b see you", {"PART #b :see you"}, "#a", {}, 1},
        Case{"", "/part", {}, "", {{"* /part: No channel specified", 1}}, 0},
        Case{"#a", "/ban bob", {"WHOIS bob"}, "#a", {}, 1},
        Case{"", "/ban #b bob!*@*", {"MODE #b +b bob!*@*"}, "", {}, 1},
        Case{"#a", "/ban", {}, "#a", {{"* /ban: insufficient parameters", 1}}, 0},
        Case{"#a", "/ban #a", {}, "#a", {{"* /ban: insufficient parameters", 1}}, 0},
        Case{"", "/ban bob", {}, "", {{"* /ban: invalid parameters", 1}}, 0},
        Case{"#a", "/ban #nowhere bob", {}, "#a", {{"* /ban: invalid parameters", 1}}, 0},
        Case{"#a", "/pop 0 bob", {"MODE #a +o bob"}, "#a", {}, 1},
        Case{"", "/pop 0 #a bob", {"MODE #a +o bob"}, "", {}, 1},
        Case{"#a", "/pop x bob", {}, "#a", {{"* /pop: Invalid parameters", 1}}, 0},
        Case{"#a", "/pop 0", {}, "#a", {{"* /pop: Invalid parameters", 1}}, 0},
        Case{"", "/pop 0 bob", {}, "", {{"* /pop: Invalid parameters", 1}}, 0},
        Case{"#b", "/pop 0 bob", {}, "#b", {{"*** You are not an Op on #b", 1}}, 0},
        Case{"#a", "/channel", {"MODE #a +b"}, "#a", {{"*** Retrieving #a channel info...", 2}}, 0},
        Case{"", "/channel", {}, "", {{"* /channel: You're not on a channel", 1}}, 0},
        Case{"#a", "/list", {"LIST"}, "#a", {}, 1},
        Case{"#a", "/kick #a bob go away", {"KICK #a bob :go away"}, "#a", {}, 1},
        Case{"#a", "/mode #a +o bob", {"MODE #a +o bob"}, "#a", {}, 1},
        Case{"#a", "/topic #a", {"TOPIC #a"}, "#a", {}, 1},
        Case{"#a", "/topic #a a new topic", {"TOPIC #a :a new topic"}, "#a", {}, 1},
        Case{"#a", "/invite dan #a", {"INVITE dan :#a"}, "#a", {}, 1}));

INSTANTIATE_TEST_SUITE_P(
    Server, CommandLinesTest,
    ::testing::Values(
        Case{"#a", "/nick other", {"NICK :other"}, "", {}, 1},
        Case{"#a", "/nick", {}, "#a", {{"* /nick: No nickname specified", 1}}, 0},
        Case{"#a", "/away gone fishing", {"AWAY :gone fishing"}, "#a", {}, 1},
        Case{"#a", "/away", {"AWAY"}, "#a", {}, 1},
        Case{"#a", "/quit see you", {"QUIT :see you"}, "#a", {}, 1},
        Case{"#a", "/quit", {"QUIT :Leaving"}, "#a", {}, 1},
        Case{"#a",
             "/raw PRIVMSG bob :hi  there",
             {"PRIVMSG bob :hi there"},
             "#a",
             {{"-> SERVER: PRIVMSG bob :hi there", 0}},
             1},
        Case{"#a", "/quote -q WHO #a", {"WHO #a"}, "#a", {}, 1},
        Case{"#a", "/.raw VERSION", {"VERSION"}, "#a", {}, 1},
        Case{"#a", "/quote on", {"on"}, "#a", {{"-> SERVER: on", 0}}, 1},
        Case{"#a", "/quote", {}, "#a", {{"* /quote: insufficient parameters", 1}}, 0},
        Case{"#a", "/raw", {}, "#a", {{"*** Raw is OFF", 1}}, 1},
        Case{"#a", "/raw on", {}, "#a", {{"*** Raw is ON", 1}}, 1},
        Case{"#a", "/.raw on", {}, "#a", {}, 1},
        Case{"#a", "/uwho bob", {"WHOIS bob"}, "", {{"* Retrieving bob user info...", 2}}, 0}));

// Commands that need the server refuse without it, and send nothing.
TEST_F(CommandTest, WithoutAConnectionNothingIsSent) {
  const char* const lines[] = {
      "/msg dan hi", "/notice dan hi", "/me waves",    "/describe dan x", "/ame x",  "/amsg x",
      "/omsg x",     "/ctcp dan ver",  "/wallops x",   "/join #x",        "/part",   "/partall",
      "/channel",    "/list",          "/ban bob",     "/pop 0 bob",      "/away",   "/quit",
      "/raw PING x", "/uwho bob",      "/kick #a bob", "/topic #a",       "/say hi",
  };
  Connected = false;
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    clearAll();
    EXPECT_EQ(run(line, a->handle), 0);
    EXPECT_EQ(shown(status), (std::vector<Shown>{{"*** Not connected to server", 1}}));
    EXPECT_TRUE(shown(a->handle).empty());
    EXPECT_EQ(sent(), Lines{});
  }
}

TEST_F(CommandTest, ColoursOfOwnTextFollowTheSettings) {
  struct Setting {
    int pom, omh, aap;
    std::string said;
    int own, action;
  };
  const Setting settings[] = {
      {1, 0, 1, "<me> hi", 0, 5},
      {0, 0, 1, "> hi", 0, 5},
      {1, 1, 1, "<me> hi", 4, 4},
      {1, 0, 0, "<me> hi", 0, 0},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.said);
    opt.pom = s.pom;
    opt.omh = s.omh;
    opt.aap = s.aap;
    clearAll();
    run("/say hi", a->handle);
    run("/me waves", a->handle);
    EXPECT_EQ(shown(a->handle), (std::vector<Shown>{{s.said, s.own}, {"* me waves", s.action}}));
  }
}

TEST_F(CommandTest, QueryOpensAWindowAndSendsNothingWithoutText) {
  const int iconified = opt.iqw;
  EXPECT_EQ(run("/query dan", a->handle), 1);
  WindowRecord* dan = exists("dan");
  ASSERT_NE(dan, nullptr);
  EXPECT_EQ(win.window(dan->handle).state, ShowState::Normal);
  EXPECT_EQ(opt.iqw, iconified);
  EXPECT_EQ(sent(), Lines{});

  EXPECT_EQ(run("/query dan hello", a->handle), 1);
  EXPECT_EQ(sent(), Lines{"PRIVMSG dan :hello"});
  EXPECT_EQ(shown(dan->handle), (std::vector<Shown>{{"<me> hello", 0}}));

  // A channel is no query: the text goes there like msg.
  run("/query #b hi", a->handle);
  EXPECT_EQ(sent(), Lines{"PRIVMSG #b :hi"});
  EXPECT_EQ(exists("#b"), b);
}

TEST_F(CommandTest, QueryRefusedWindowIsAnError) {
  win.refuseWindows = true;
  const int beeps = win.beeps;
  EXPECT_EQ(run("/query dan hi", a->handle), 0);
  EXPECT_EQ(last(status), "*** ERROR: Unable to open Query Window");
  EXPECT_EQ(win.beeps, beeps + 1);
  EXPECT_EQ(sent(), Lines{});
}

// A user at the keyboard sees the window brought forward; a remote handler
// never moves windows about.
TEST_F(CommandTest, MsgWithSwitchBringsTheWindowForwardUnlessRemote) {
  for (bool remote : {true, false}) {
    SCOPED_TRACE(remote);
    win.show(bob->handle, ShowState::Minimized, false);
    win.active_child = a->handle;
    run("/msg -s bob hi", a->handle, remote);
    EXPECT_EQ(sent(), Lines{"PRIVMSG bob :hi"});
    EXPECT_EQ(win.window(bob->handle).state, remote ? ShowState::Minimized : ShowState::Normal);
    EXPECT_EQ(win.active_child, remote ? a->handle : bob->handle);
  }
}

TEST_F(CommandTest, TypedTextCancelsAwayWhenSet) {
  opt.caok = 1;
  away = true;
  EXPECT_EQ(donormalmessage(a->handle, "back again", false), 1);
  EXPECT_EQ(sent(), (Lines{"PRIVMSG #a :back again", "AWAY"}));
  EXPECT_FALSE(away);
  EXPECT_EQ(donormalmessage(a->handle, "", false), 0);
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(CommandTest, AmeWithoutChannelsGoesOn) {
  chfree(a);
  chfree(b);
  EXPECT_EQ(run("/ame waves", bob->handle), 1);
  EXPECT_EQ(shown(bob->handle), (std::vector<Shown>{{"* /ame: You're not on a channel", 1}}));
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(CommandTest, OmsgNeedsAnotherOp) {
  user("carol", a, kNickRemove);
  EXPECT_EQ(run("/omsg hi", a->handle), 0);
  EXPECT_EQ(last(a->handle), "* No other Ops on this channel");
  // An empty nick list ends the command list without a word.
  WindowRecord* c = open("#c");
  clearAll();
  EXPECT_EQ(run("/omsg hi", c->handle), 0);
  EXPECT_TRUE(shown(c->handle).empty());
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(CommandTest, JoinAnOpenChannelBringsItForward) {
  win.show(a->handle, ShowState::Minimized, false);
  const int beeps = win.beeps;
  EXPECT_EQ(run("/join #A", bob->handle), 1);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(win.beeps, beeps + 1);
  EXPECT_EQ(win.window(a->handle).state, ShowState::Normal);
  EXPECT_EQ(win.active_child, a->handle);
}

TEST_F(CommandTest, PartallSplitsLongLines) {
  std::set<std::string> all{"#a", "#b"};
  for (int i = 0; i < 60; ++i) {
    const std::string name = fmt::sprintf("#channel-number-%02d", i);
    open(name);
    all.insert(name);
  }
  clearAll();
  EXPECT_EQ(run("/partall off to bed", a->handle), 1);
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"*** Parting all channels...", 1}}));
  const Lines lines = sent();
  ASSERT_GT(lines.size(), 1u);
  std::set<std::string> parted;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 550u + 20u) << line;
    ASSERT_EQ(line.rfind("PART ", 0), 0u) << line;
    const std::size_t reason = line.find(" :off to bed");
    ASSERT_EQ(reason, line.size() - 12) << line;
    std::string names = line.substr(5, reason - 5);
    for (std::size_t at = 0; at <= names.size();) {
      const std::size_t comma = std::min(names.find(',', at), names.size());
      parted.insert(names.substr(at, comma - at));
      at = comma + 1;
    }
  }
  EXPECT_EQ(parted, all);
  // Quietly, and without a reason.
  clearAll();
  run("/.partall", a->handle);
  EXPECT_TRUE(shown(status).empty());
  EXPECT_EQ(sent().front().find(" :"), std::string::npos);
}

TEST_F(CommandTest, BanMaskComesFromTheAddressList) {
  addnick("bob", "~bobby@h1.example.org", false);
  struct Ban {
    int mil;
    const char* line;
    const char* sent;
  };
  const Ban bans[] = {
      {0, "/ban bob 2", "WHOIS bob"},  // no address list: the address is asked for
      {1, "/ban bob", "MODE #a +b bob!*bobby@h1.example.org"},
      {1, "/ban bob 2", "MODE #a +b *!*@h1.example.org"},
      {1, "/ban bob 4", "MODE #a +b *!*@*.example.org"},
      {1, "/ban bob 9", "MODE #a +b bob!*bobby@h1.example.org"},
      {1, "/ban dan 3", "WHOIS dan"},  // not in the list either
  };
  for (const Ban& ban : bans) {
    SCOPED_TRACE(ban.line);
    opt.mil = ban.mil;
    run(ban.line, a->handle);
    EXPECT_EQ(sent(), Lines{ban.sent});
  }
}

TEST_F(CommandTest, TimedBanIsLiftedByTheMainTimer) {
  struct Timed {
    const char* line;
    int seconds;
    const char* unban;
  };
  // Masks are banned as written, without asking for an address.
  const Timed timed[] = {{"/ban -u bob!*@*", 30, "MODE #a -b bob!*@*"},
                         {"/ban -u5 bob!*@*", 10, "MODE #a -b bob!*@*"},
                         {"/ban -u60 #b bob!*@*", 60, "MODE #b -b bob!*@*"}};
  for (const Timed& t : timed) {
    SCOPED_TRACE(t.line);
    unbanln.freelines();
    run(t.line, a->handle);
    sent();
    ASSERT_EQ(unbanln.size(), 1u);
    EXPECT_EQ(unbanln.front().value, t.seconds);
    for (int second = 1; second < t.seconds; ++second) tickunbanln();
    EXPECT_EQ(sent(), Lines{});
    tickunbanln();
    EXPECT_EQ(sent(), Lines{t.unban});
    EXPECT_TRUE(unbanln.empty());
  }
  // A channel left meanwhile is not unbanned.
  run("/ban -u10 bob!*@*", a->handle);
  sent();
  chfree(a);
  for (int second = 0; second < 10; ++second) tickunbanln();
  EXPECT_EQ(sent(), Lines{});
  EXPECT_TRUE(unbanln.empty());
}

TEST_F(CommandTest, PopQueuesALaterOp) {
  EXPECT_EQ(run("/pop 5 bob", a->handle), 1);
  EXPECT_EQ(sent(), Lines{});
  ASSERT_EQ(popln.size(), 1u);
  EXPECT_EQ(popln.front().text, "#a bob");
  popln.freelines();
  // The delay is at most 15, which the queue then varies.
  run("/pop 99 bob", a->handle);
  ASSERT_EQ(popln.size(), 1u);
  EXPECT_TRUE(popln.front().value == 8 || (popln.front().value >= 12 && popln.front().value <= 15))
      << popln.front().value;
  popln.freelines();
}

TEST_F(CommandTest, ChannelWaitsForThePreviousRequest) {
  run("/channel", a->handle);
  sent();
  EXPECT_EQ(chantimer, 25);
  tickchantimer();
  clearAll();
  const int beeps = win.beeps;
  EXPECT_EQ(run("/channel", a->handle), 0);
  EXPECT_EQ(shown(a->handle),
            (std::vector<Shown>{{"*** Waiting 24s for reply to previous request...", 2}}));
  EXPECT_EQ(win.beeps, beeps + 1);
  EXPECT_EQ(sent(), Lines{});
  // Once the window asked for is gone a new request may start.
  chfree(a);
  run("/channel", b->handle);
  EXPECT_EQ(sent(), Lines{"MODE #b +b"});
  EXPECT_EQ(chbl, b->handle);
}

TEST_F(CommandTest, ListRequestAndCriteria) {
  struct Listing {
    const char* server;
    const char* line;
    const char* sent;
    int min, max;
    const char* pattern;
  };
  const Listing listings[] = {
      {"irc.test", "/list", "LIST", 0, 999, ""},
      {"irc.test", "/list -min 5 -max 50 *Linux*", "LIST", 5, 50, "linux"},
      {"irc.test", "/list #help", "LIST", 0, 999, "help"},
      {"irc.undernet.org", "/list -min 5 -max 50", "LIST >4,<51", 5, 50, ""},
      {"irc.undernet.org", "/list -max 50", "LIST >0,<51", 0, 50, ""},
      {"irc.test", "/list -min 500 -max 100", "LIST", 500, 500, ""},
  };
  for (const Listing& l : listings) {
    SCOPED_TRACE(l.line);
    InListing = 0;
    szCHN = l.server;
    EXPECT_EQ(run(l.line, a->handle), 1);
    EXPECT_EQ(sent(), Lines{l.sent});
    EXPECT_EQ(InListing, 1);
    EXPECT_EQ(opt.listmin, l.min);
    EXPECT_EQ(opt.listmax, l.max);
    EXPECT_EQ(liststr, l.pattern);
  }
  const int beeps = win.beeps;
  clearAll();
  EXPECT_EQ(run("/list", a->handle), 0);
  EXPECT_EQ(shown(a->handle), (std::vector<Shown>{{"*** /list: listing in progress...", 1}}));
  EXPECT_EQ(win.beeps, beeps + 1);
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(CommandTest, NickOffLineSetsBothNicks) {
  Connected = false;
  EXPECT_EQ(run("/nick alpha beta", a->handle), 1);
  EXPECT_EQ(szNickName[0], "alpha");
  EXPECT_EQ(szNickName[1], "beta");
  EXPECT_EQ(text(status),
            (Lines{"*** Your nickname is now alpha", "*** Your alternate nickname is now beta"}));
  EXPECT_EQ(shown(status).front().colour, 2);
  clearAll();
  run("/.nick gamma", a->handle);
  EXPECT_EQ(szNickName[0], "gamma");
  EXPECT_EQ(szNickName[1], "beta");
  EXPECT_TRUE(lines(status).empty());
  EXPECT_EQ(sent(), Lines{});
}

// The server refused both nicks at logon: the nick typed now is the one in use.
TEST_F(CommandTest, NickAfterALogonRefusalBecomesTheAlternative) {
  LoggingNick = true;
  NickError = true;
  run("/nick third", status);
  EXPECT_EQ(sent(), Lines{"NICK :third"});
  EXPECT_EQ(wnick, 1);
  EXPECT_EQ(szNickName[1], "third");
  EXPECT_EQ(szNickName[0], "me");
}

TEST_F(CommandTest, QuitUsesTheQuitMessage) {
  quib::textValues.quit = "Gone for tea";
  run("/quit", a->handle);
  EXPECT_EQ(sent(), Lines{"QUIT :Gone for tea"});
  EXPECT_TRUE(SentQuit);
}

TEST_F(CommandTest, ServerSelectionWhileIdle) {
  Connected = false;
  szhost.aline("One netSERVER:irc.one.org:6668", false, 0);
  szhost.aline("Two netSERVER:irc.two.org:7000GROUP:eu", false, 0);
  szhost.aline("Three netSERVER:irc.three.org:7001GROUP:eu", false, 0);
  struct Selection {
    const char* line;
    const char* host;
    int port;
    const char* password;
    std::size_t cycle;    // servers left to try
    const char* message;  // "" when the connect is started
    bool tls = false;
  };
  const Selection selections[] = {
      {"/server irc.example.org", "irc.example.org", 6667, "", 0, ""},
      {"/server -ssl irc.example.org 6697", "irc.example.org", 6697, "", 0, "", true},
      {"/server -SSL irc.example.org", "irc.example.org", 6667, "", 0, "", true},
      {"/server irc.example.org +6697 secret", "irc.example.org", 6697, "secret", 0, "", true},
      {"/server irc.example.org:+6697", "irc.example.org", 6697, "", 0, "", true},
      {"/server [::1]:6668", "::1", 6668, "", 0, ""},
      {"/server -ssl [2001:db8::7] 6697", "2001:db8::7", 6697, "", 0, "", true},
      {"/server ::1 7000", "::1", 7000, "", 0, ""},
      {"/server irc.example.org 6669 secret", "irc.example.org", 6669, "secret", 0, ""},
      {"/server irc.example.org:7002 secret", "irc.example.org", 7002, "secret", 0, ""},
      {"/server irc.example.org 0", "irc.example.org", 6667, "", 0, ""},
      {"/server 2", "irc.two.org", 7000, "", 0, ""},
      {"/server EU", "irc.two.org", 7000, "", 2, ""},
      // A refused choice keeps the server chosen before and its connect list.
      {"/server 4", "irc.before.org", 6999, "beforepw", 1, "* /server: Invalid server number"},
      {"/server 0", "irc.before.org", 6999, "beforepw", 1, "* /server: Invalid server format"},
      {"/server asia", "irc.before.org", 6999, "beforepw", 1, "* /server: No such server group"},
  };
  for (const Selection& s : selections) {
    SCOPED_TRACE(s.line);
    clearAll();
    win.timers.clear();
    szDesc = szHostName = "irc.before.org";
    Port = 6999;
    szPassword = "beforepw";
    szGroup = "before";
    szconnect.freelines();
    szconnect.aline("BeforeSERVER:irc.before.org:6999:beforepwGROUP:before", false, 0);
    const bool started = !*s.message;
    EXPECT_EQ(run(s.line, a->handle), started ? 1 : 0);
    EXPECT_EQ(szHostName, s.host);
    EXPECT_EQ(Port, s.port);
    EXPECT_EQ(ServerTls, s.tls);
    EXPECT_EQ(szPassword, s.password);
    EXPECT_EQ(szconnect.size(), s.cycle);
    EXPECT_EQ(win.timers.count(124), started ? 1u : 0u);
    if (started) {
      EXPECT_EQ(win.timers[124], 100);
    }
    EXPECT_EQ(text(status), started ? Lines{} : Lines{s.message});
    EXPECT_EQ(sent(), Lines{});
  }

  clearAll();
  win.timers.clear();
  szDesc = szHostName = szPassword = szGroup = "";
  Port = 6667;
  EXPECT_EQ(run("/server", a->handle), 0);
  EXPECT_EQ(text(status), Lines{"* /server: No server specified"});
  EXPECT_EQ(win.timers.count(124), 0u);
  szconnect.freelines();
}

TEST_F(CommandTest, ServerWhileConnectedQuitsAndReconnectsLater) {
  clearAll();
  szHostName = "irc.old.org";
  EXPECT_EQ(run("/server irc.new.org", a->handle), 1);
  EXPECT_EQ(sent(), Lines{"QUIT :Leaving"});
  EXPECT_EQ(text(status), Lines{"*** Disconnected"});
  EXPECT_FALSE(Connected);
  EXPECT_TRUE(SentQuit);
  EXPECT_EQ(win.timers[124], 1000);
  EXPECT_EQ(szHostName, "irc.new.org");

  // A connect still under way is cancelled.
  clearAll();
  Connecting = true;
  EXPECT_EQ(run("/server", a->handle), 1);
  EXPECT_EQ(text(status), Lines{"*** Cancelled connect"});
  EXPECT_FALSE(Connecting);
  EXPECT_EQ(win.timers[124], 1000);
}

TEST_F(CommandTest, DisconnectEndsTheConnection) {
  EXPECT_EQ(run("/disconnect", a->handle), 1);
  EXPECT_EQ(sent(), Lines{"QUIT :Leaving"});
  EXPECT_EQ(text(status), Lines{"*** Disconnected"});
  EXPECT_FALSE(Connected);
  clearAll();
  EXPECT_EQ(run("/disconnect", a->handle), 0);
  EXPECT_EQ(text(status), Lines{"*** Not connected to server"});
  clearAll();
  Connecting = true;
  win.timers[125] = 1500;
  EXPECT_EQ(run("/disconnect", a->handle), 1);
  EXPECT_EQ(text(status), Lines{"*** Disconnected"});
  EXPECT_FALSE(Connecting);
  EXPECT_EQ(win.timers.count(125), 0u);
}

TEST_F(CommandTest, UwhoWithoutANickAsksForTheDialog) {
  EXPECT_EQ(run("/uwho", a->handle), 0);
  ASSERT_EQ(win.posted.size(), 1u);
  EXPECT_EQ(win.posted.front().message, 1030);
  EXPECT_EQ(sent(), Lines{});
}

TEST_F(CommandTest, ExitAsksTheFrameToClose) {
  EXPECT_EQ(run("/exit", a->handle), 0);
  EXPECT_EQ(win.commands, std::vector<int>{104});
}

TEST_F(CommandTest, QuotedNames) {
  struct Quoted {
    std::vector<std::string> words;
    std::optional<std::string> name;
    std::size_t next;
  };
  const std::string many = [] {
    std::string s = "\"w";
    for (int i = 0; i < 50; ++i) s += " w";
    return s + "\"";
  }();
  auto split = [](const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= s.size();) {
      const std::size_t blank = std::min(s.find(' ', at), s.size());
      out.push_back(s.substr(at, blank - at));
      at = blank + 1;
    }
    return out;
  };
  const Quoted cases[] = {
      {{"-a", "plain.ini", "x"}, "plain.ini", 2},
      {{"-a", "\"my", "own", "file.ini\"", "x"}, "my own file.ini", 4},
      {{"-a", "\"one.ini\""}, "one.ini", 2},
      {{"-a", "\"never", "closed"}, std::nullopt, 0},
      {{"-a", "\"" + std::string(256, 'x') + "\""}, std::nullopt, 0},
      {{"-a", "\"" + std::string(255, 'x') + "\""}, std::string(255, 'x'), 2},
      {split("-a " + many), std::nullopt, 0},
  };
  for (const Quoted& c : cases) {
    std::size_t next = 0;
    EXPECT_EQ(quotedname(c.words, 1, &next), c.name) << c.words[1];
    if (c.name) {
      EXPECT_EQ(next, c.next);
    }
  }
  // 50 words are still one name.
  std::string fifty = "\"w";
  for (int i = 1; i < 50; ++i) fifty += " w";
  std::size_t next = 0;
  EXPECT_TRUE(quotedname(split("-a " + fifty + "\""), 1, &next).has_value());
  EXPECT_EQ(next, 51u);
}

}  // namespace
}  // namespace quib::test
