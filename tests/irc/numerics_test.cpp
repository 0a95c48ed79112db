// Numeric replies: what each shows, with which separators, and the state it
// keeps; the time helpers; and replies that lack their parameters.
#include "irc/numerics.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "irc/hooks.h"
#include "linefixture.h"

namespace quib::test {

namespace {

// 1 December 2014, 09:00:00 UTC, a Monday.
constexpr const char* kMonday = "1417424400";

class NumericsTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    const char* tz = std::getenv("TZ");
    savedTz = tz ? tz : "";
    hadTz = tz != nullptr;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    if (hadTz)
      ::setenv("TZ", savedTz.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
    LineTest::TearDown();
  }

  // The status window's lines with the separators marked "--".
  Lines framed() const {
    Lines out;
    for (const std::string& l : lines(status)) out.push_back(l == SP ? "--" : l);
    return out;
  }

  std::string savedTz;
  bool hadTz = false;
};

TEST(ConvertSeconds, ReadsSecondsAsWords) {
  struct Case {
    const char* seconds;
    const char* words;
  };
  const Case cases[] = {
      {"3661", "1hr 1min 1sec"},    {"125", "2mins 5secs"},      {"1", "1 second"},
      {"3600", "1hr 0secs"},        {"0", "0 seconds"},          {"60", "1min 0secs"},
      {"7322", "2hrs 2mins 2secs"}, {"3725", "1hr 2mins 5secs"}, {"-5", "0 seconds"},
      {"idle", "0 seconds"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertseconds(c.seconds), c.words) << c.seconds;
}

TEST(ConvertSeconds, ClockForm) {
  EXPECT_EQ(convertseconds("", 3725), "01:02:05");
  EXPECT_EQ(convertseconds("ignored", 59), "00:00:59");
  EXPECT_EQ(convertseconds("", 360000), "100:00:00");
}

TEST_F(NumericsTest, ExtractTimeIsTheCalendarFormWithoutTheYear) {
  EXPECT_EQ(extracttime(kMonday), "Mon Dec  1 09:00:00");
  EXPECT_EQ(extracttime("0"), "Thu Jan  1 00:00:00");
  EXPECT_EQ(extracttime("1418472000"), "Sat Dec 13 12:00:00");
  // Numbers no calendar holds give no time rather than a crash.
  EXPECT_EQ(extracttime("99999999999999999999"), std::nullopt);
  EXPECT_EQ(extracttime("-99999999999999999999"), std::nullopt);
}

TEST_F(NumericsTest, WelcomeConfirmsNickAndServer) {
  LoggingNick = NickError = true;
  szCHN = "irc.group";
  line(":hub.irc.test 001 me_ :Welcome to the net me_");
  EXPECT_EQ(szNickName[0], "me_");
  EXPECT_EQ(szCHN, "hub.irc.test");
  EXPECT_FALSE(LoggingNick);
  EXPECT_FALSE(NickError);
  EXPECT_EQ(framed(), (Lines{"--", "Welcome to the net me_"}));
}

TEST_F(NumericsTest, ServerVersionAndUserModes) {
  line(":irc.test 004 me irc.test ngircd-26 abc def");
  EXPECT_EQ(serversion, "ngircd-26");
  EXPECT_EQ(last(status), "irc.test ngircd-26 abc def");

  line(":irc.test 221 me +iw");
  EXPECT_EQ(szUmode, "[+iw]");
  EXPECT_EQ(framed().back(), "--");
  EXPECT_EQ(last(status), "me +iw");
  line(":irc.test 221 someone +o");
  EXPECT_EQ(szUmode, "[+iw]");
}

TEST_F(NumericsTest, AwayState) {
  line(":irc.test 306 me :You have been marked as being away");
  EXPECT_TRUE(away);
  line(":irc.test 305 me :You are no longer marked as being away");
  EXPECT_FALSE(away);
  EXPECT_EQ(framed(), (Lines{"--", "You have been marked as being away", "--",
                             "You are no longer marked as being away", "--"}));
}

TEST_F(NumericsTest, DefaultDisplayAndSeparators) {
  struct Case {
    const char* line;
    Lines shown;  // the status window afterwards, separators as "--"
  };
  const Case cases[] = {
      {":irc.test 372 me :- Message of the day", {"- Message of the day"}},
      {":irc.test 999 me some thing :else here", {"some thing else here"}},
      {":irc.test 250 me :Highest connection count", {"--", "Highest connection count", "--"}},
      {":irc.test 250 me no trailing", {"--", "irc.test 250 me no trailing", "--"}},
      {":irc.test 251 me :There are 2 users", {"--", "There are 2 users"}},
      {":irc.test 266 me :Current global users", {"Current global users", "--"}},
      {":irc.test 219 me L :End of STATS report", {"End of STATS report", "--"}},
      {":irc.test 375 me :- irc.test Message of the day -",
       {"--", "- irc.test Message of the day -", "--"}},
      {":irc.test 421 me FOO :Unknown command", {"--", "FOO Unknown command", "--"}},
      {":irc.test 391 me irc.test :Monday", {"--", "irc.test Monday", "--"}},
      {":irc.test 392 me :UserID Terminal", {"--", "UserID Terminal"}},
      {":irc.test 403 me #x :No such channel", {"--", "No such channel", "--"}},
  };
  for (const Case& c : cases) {
    clearStatus();
    line(c.line);
    EXPECT_EQ(framed(), c.shown) << c.line;
  }
}

TEST_F(NumericsTest, SeriesAreGroupedBetweenSeparators) {
  line(":irc.test 211 me a 1");
  line(":irc.test 212 me b 2");
  line(":irc.test 219 me m :End of STATS report");
  line(":irc.test 371 me :info one");
  line(":irc.test 371 me :info two");
  line(":irc.test 374 me :End of INFO list");
  EXPECT_EQ(framed(), (Lines{"--", "a 1", "b 2", "End of STATS report", "--", "info one",
                             "info two", "End of INFO list", "--"}));
  EXPECT_FALSE(InStats);
  EXPECT_FALSE(InInfo);
}

TEST_F(NumericsTest, WhoisIsShownAsOneGroup) {
  line(":irc.test 311 me bob b h.net * :Bob Real");
  EXPECT_TRUE(InWhois);
  line(":irc.test 319 me bob :@#a #b");
  line(":irc.test 312 me bob irc.test :The test server");
  line(std::string(":irc.test 317 me bob 3725 ") + kMonday + " :seconds idle, signon time");
  line(":irc.test 313 me bob :is an IRC operator");
  line(":irc.test 318 me bob :End of WHOIS list");
  EXPECT_FALSE(InWhois);
  EXPECT_EQ(framed(), (Lines{"--", "bob is b@h.net * Bob Real", "bob on @#a #b",
                             "bob using irc.test The test server",
                             "bob has been idle 1hr 2mins 5secs, signed on Mon Dec  1 09:00:00",
                             "bob is an IRC operator", "End of WHOIS list", "--"}));
}

TEST_F(NumericsTest, IdleLineWithoutAUsableSignonTime) {
  const char* signons[] = {"99999999999999999999", "-5", "soon", ""};
  for (const char* signon : signons) {
    line(std::string(":irc.test 317 me bob 5 ") + signon + " :seconds idle");
    EXPECT_EQ(last(status), "bob has been idle 5 seconds") << signon;
  }
  line(":irc.test 317 me bob 65");
  EXPECT_EQ(last(status), "bob has been idle 1min 5secs");
}

TEST_F(NumericsTest, AwayLineInsideAndOutsideAWhois) {
  line(":irc.test 301 me bob :gone fishing");
  EXPECT_EQ(framed(), (Lines{"--", "bob is away: gone fishing", "--"}));
  line(":irc.test 311 me bob b h.net * :Bob");
  line(":irc.test 301 me bob :still fishing");
  EXPECT_FALSE(InWhois);  // the away line ends the WHOIS grouping
  EXPECT_EQ(last(status), "bob is away: still fishing");
}

TEST_F(NumericsTest, WhowasLine) {
  line(":irc.test 314 me");
  EXPECT_EQ(lines(status), Lines{});
  line(":irc.test 314 me bob b h.net * :Bob Was");
  EXPECT_EQ(framed(), (Lines{"--", "bob was b@h.net * Bob Was"}));
}

TEST_F(NumericsTest, WhoLinesRecordAddresses) {
  opt.mil = 1;
  channel("#a", {"me", "bob"});
  line(":irc.test 352 me #a b h.net irc.test bob H :0 Bob Real");
  line(":irc.test 352 me #a a h.org irc.test ann G");
  line(":irc.test 315 me #a :End of WHO list");
  EXPECT_EQ(framed(), (Lines{"--", "#a bob H b@h.net :0 Bob Real", "#a ann G a@h.org",
                             "End of WHO list", "--"}));
  EXPECT_FALSE(InWho);
  std::string entry;
  EXPECT_TRUE(findnick("bob", entry));
  EXPECT_EQ(entry, "bob!b@h.net");
  EXPECT_FALSE(findnick("ann", entry));  // on none of our channels
}

TEST_F(NumericsTest, UserhostRecordsAddressesOfNicksOnOurChannels) {
  opt.mil = 1;
  channel("#a", {"me", "bob", "ann"});
  line(":irc.test 302 me :bob*=+b@h.net ann=-a@h.org carl=+c@h.com broken dan=+d@h");
  std::string entry;
  EXPECT_TRUE(findnick("bob", entry));
  EXPECT_EQ(entry, "bob!b@h.net");
  EXPECT_TRUE(findnick("ann", entry));
  EXPECT_EQ(entry, "ann!a@h.org");
  EXPECT_FALSE(findnick("carl", entry));
  EXPECT_FALSE(findnick("dan", entry));  // after the word without "="
  EXPECT_EQ(framed(),
            (Lines{"--", "bob*=+b@h.net ann=-a@h.org carl=+c@h.com broken dan=+d@h", "--"}));
}

TEST_F(NumericsTest, ChannelModesAnswerTheAutomaticQueryQuietly) {
  WindowRecord* c = channel("#c", {"me"});
  c->modeQuery = 1;
  line(":irc.test 324 me #c +nt");
  EXPECT_EQ(c->modes, "[+nt]");
  EXPECT_EQ(win.window(c->handle).caption, "#c [+nt]");
  EXPECT_EQ(c->modeQuery, 0);
  EXPECT_EQ(lines(status), Lines{});

  // A mode change while the query was out asks once more.
  c->modeQuery = 2;
  line(":irc.test 324 me #c +ntk sesame");
  EXPECT_EQ(sent(), Lines{"MODE #c"});
  EXPECT_EQ(c->modeQuery, 1);
  EXPECT_EQ(c->modes, "[+ntk sesame]");
  line(":irc.test 324 me #c +ntk sesame");
  EXPECT_EQ(c->modeQuery, 0);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(lines(status), Lines{});

  // Nobody asked: a typed mode request is answered for all to see.
  line(":irc.test 324 me #c +ntkl sesame 10");
  EXPECT_EQ(c->modes, "[+ntkl sesame 10]");
  EXPECT_EQ(framed(), (Lines{"--", "#c +ntkl sesame 10", "--"}));

  line(":irc.test 324 me #c +");
  EXPECT_EQ(c->modes, "");
  EXPECT_EQ(win.window(c->handle).caption, "#c");

  // A channel without a window is only shown.
  line(":irc.test 324 me #other +s");
  EXPECT_EQ(last(status), "#other +s");
}

TEST_F(NumericsTest, TopicAndWhoSetIt) {
  WindowRecord* c = channel("#c", {"me"});
  line(":irc.test 332 me #c :the topic");
  line(std::string(":irc.test 333 me #c bob!b@h.net ") + kMonday);
  EXPECT_EQ(c->topic, "the topic");
  EXPECT_EQ(win.window(c->handle).caption, "#c: the topic");
  // The setter follows the topic without a separator between them.
  EXPECT_EQ(framed(), (Lines{"--", "#c the topic",
                             "#c topic set by bob!b@h.net on Mon Dec  1 09:00:00", "--"}));

  const std::string longTopic(400, 't');
  line(":irc.test 332 me #c :" + longTopic);
  EXPECT_EQ(c->topic, std::string(246, 't'));
}

TEST_F(NumericsTest, TopicTimeThatIsNoTime) {
  line(":irc.test 333 me #c bob :99999999999999999999");
  EXPECT_EQ(framed(), (Lines{"--", "#c topic set by bob", "--"}));
  const std::size_t before = lines(status).size();
  for (const char* when : {"soon", "1000", "-5", ""}) {
    line(std::string(":irc.test 333 me #c bob ") + when);
    EXPECT_EQ(lines(status).size(), before) << when;
  }
}

// Lines of today's servers: list entries with their setter and date, the
// watch list's answers and the silence list's changes, each one line of text.
TEST_F(NumericsTest, ListEntriesMonitorAndSilenceReadAsText) {
  const std::string monday = kMonday;
  struct Case {
    std::string line;
    std::string shown;  // the last line of the status window
  };
  const Case cases[] = {
      {":irc.test 367 me #c *!*@bad bob!b@h " + monday,
       "#c *!*@bad set by bob!b@h on Mon Dec  1 09:00:00"},
      {":irc.test 348 me #c *!*@good bob " + monday, "#c *!*@good set by bob on Mon Dec  1 09:00:00"},
      {":irc.test 346 me #c *!*@friend bob " + monday,
       "#c *!*@friend set by bob on Mon Dec  1 09:00:00"},
      {":irc.test 367 me #c *!*@old", "#c *!*@old"},
      {":irc.test 367 me #c *!*@odd bob soon", "#c *!*@odd bob soon"},
      {":irc.test 730 me :carol!c@h.net,dave!d@h.net", "*** Online: carol, dave"},
      {":irc.test 731 me :carol,dave", "*** Offline: carol, dave"},
      {":irc.test 732 me :carol,bob", "*** Monitoring: carol, bob"},
      {":irc.test 733 me :End of MONITOR list", "End of MONITOR list"},
      {":irc.test 734 me 100 eve,fay :Monitor list is full.",
       "*** Monitor list is full (100): eve, fay"},
      {"SILENCE +*!*@bad.example :CciNnPpTt", "*** Silence +*!*@bad.example (CciNnPpTt)"},
      {":me!m@h SILENCE -*!*@bad.example", "*** Silence -*!*@bad.example"},
  };
  for (const Case& c : cases) {
    line(c.line);
    EXPECT_EQ(last(status), c.shown) << c.line;
  }
  // Nothing to list shows nothing.
  const std::size_t before = lines(status).size();
  for (const char* empty : {":irc.test 730 me :", ":irc.test 731 me :,,", "SILENCE"}) {
    line(empty);
    EXPECT_EQ(lines(status).size(), before) << empty;
  }
}

TEST_F(NumericsTest, NamesBuildOneNickListPerReply) {
  WindowRecord* c = channel("#c", {"me", "stale"});
  line(":irc.test 353 me = #c :@me +bob ann");
  line(":irc.test 353 me = #c :@zed carl");
  line(":irc.test 366 me #c :End of NAMES list");
  Lines nicks;
  for (const ChannelNick n : channelNicks(c)) nicks.push_back(nickDisplay(n.nick, n.status));
  EXPECT_EQ(nicks, (Lines{"@me", "@zed", "+bob", "ann", "carl"}));
  EXPECT_EQ(lastch, "");
  EXPECT_EQ(framed(),
            (Lines{"--", "#c @me +bob ann", "--", "#c @zed carl", "#c End of NAMES list", "--"}));

  // A later names request starts afresh.
  line(":irc.test 353 me = #c :@me dave");
  line(":irc.test 366 me #c :End of NAMES list");
  nicks.clear();
  for (const ChannelNick n : channelNicks(c)) nicks.push_back(nickDisplay(n.nick, n.status));
  EXPECT_EQ(nicks, (Lines{"@me", "dave"}));
}

TEST_F(NumericsTest, NamesContinuationLinesAlignWithTheNames) {
  channel("#c", {"me"});
  std::string many;
  for (int i = 0; i < 40; ++i) many += " nick" + std::to_string(i);
  line(":irc.test 353 me = #c :" + many.substr(1));
  const WindowRecord* s = findhwnd(status);
  ASSERT_GT(s->buffer.size(), 3u);
  auto second = std::next(s->buffer.begin(), 2);
  EXPECT_EQ(second->indent, 3);
  EXPECT_TRUE(second->text.starts_with("   nick")) << second->text;
}

TEST_F(NumericsTest, LinksAreCollectedQuietly) {
  line(":irc.test 364 me irc.test irc.test :0 The hub");
  line(":irc.test 364 me leaf.test irc.test :1 A leaf");
  EXPECT_TRUE(Linking);
  Lines collected;
  for (const LineNode& n : szlinks) collected.push_back(n.text);
  EXPECT_EQ(collected, (Lines{"leaf.test,irc.test,1 A leaf", "irc.test,irc.test,0 The hub"}));
  line(":irc.test 365 me * :End of LINKS list");
  EXPECT_FALSE(Linking);
  EXPECT_EQ(framed(), (Lines{"--", "Retrieving links...", "End of LINKS list", "--"}));
}

TEST_F(NumericsTest, RefusedJoins) {
  struct Case {
    int numeric;
    const char* reason;
  };
  const Case cases[] = {{405, "(server says you're on too many!)"},
                        {471, "(it's full)"},
                        {473, "(it's invite only)"},
                        {474, "(you're banned!)"},
                        {475, "(requires the correct key)"}};
  for (const Case& c : cases) {
    line(":irc.test " + std::to_string(c.numeric) + " me #c :Cannot join channel");
    EXPECT_EQ(last(status), std::string("#c can't join channel ") + c.reason);
  }

  // A rejoin after a kick that the server refuses closes the window.
  WindowRecord* c = channel("#c", {"me"});
  c->rejoinPending = true;
  chinv = "#C";
  line(":irc.test 474 me #c :Cannot join channel (+b)");
  EXPECT_EQ(exists("#c"), nullptr);
  EXPECT_EQ(last(status), "#c unable to rejoin channel (you're banned!)");
  EXPECT_EQ(sent(), Lines{});  // no PART for a channel we are not on
  EXPECT_EQ(chinv, "");
}

TEST_F(NumericsTest, OtherOwnLines) {
  line(":irc.test 341 me bob #c");
  line(":irc.test 436 me bob :Nickname collision KILL");
  EXPECT_EQ(framed(),
            (Lines{"--", "bob has been invited to #c", "--", "Nickname collision!", "--"}));
  EXPECT_EQ(shown(status).back().colour, kError);
}

TEST_F(NumericsTest, ChannelsListRepliesEndTheListing) {
  InListing = 2;
  line(":irc.test 323 me :End of LIST");
  EXPECT_EQ(InListing, 0);
  EXPECT_EQ(win.beeps, 1);
  EXPECT_EQ(framed(), (Lines{"End of LIST", "--"}));
  // Entries are the list window's, never the status window's.
  line(":irc.test 321 me Channel :Users Name");
  line(":irc.test 322 me #c 5 :a topic");
  EXPECT_EQ(framed(), (Lines{"End of LIST", "--", "Listing channels"}));
  InListing = 1;
  line(":irc.test 334 me :LIST syntax");
  EXPECT_EQ(InListing, 0);
}

TEST_F(NumericsTest, EndOfMotdRunsTheConnectActionsOnce) {
  int loggedOn = 0;
  lifecycle::subscribe(lifecycle::Moment::LogonDone, [&] { ++loggedOn; });
  opt.pfoc = 1;
  FirstMOTD = true;
  LoggingNick = true;
  joinstr = "#a,#b key";
  line(":irc.test 376 me :End of MOTD command");
  EXPECT_EQ(sent(), Lines{"JOIN #a,#b key"});
  EXPECT_EQ(joinstr, "");
  EXPECT_FALSE(FirstMOTD);
  EXPECT_FALSE(LoggingNick);
  const std::vector<int> popped = {cmd::Join};  // the channels folder
  EXPECT_EQ(win.commands, popped);
  EXPECT_EQ(loggedOn, 1);

  // A later MOTD (the user asked for it) joins and pops up nothing.
  joinstr = "#c";
  line(":irc.test 376 me :End of MOTD command");
  line(":irc.test 422 me :MOTD File is missing");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(win.commands, popped);
  EXPECT_EQ(loggedOn, 1);
  EXPECT_EQ(framed(), (Lines{"End of MOTD command", "--", "End of MOTD command", "--",
                             "MOTD File is missing", "--"}));
}

TEST_F(NumericsTest, NoMotdCountsAsItsEnd) {
  opt.pfoc = 0;
  FirstMOTD = true;
  joinstr = "#a";
  line(":irc.test 422 me :MOTD File is missing");
  EXPECT_EQ(sent(), Lines{"JOIN #a"});
  EXPECT_EQ(win.commands, std::vector<int>{});
  EXPECT_EQ(framed(), (Lines{"--", "MOTD File is missing", "--"}));
}

TEST_F(NumericsTest, MissingParametersNeverCrash) {
  opt.mil = opt.eurl = 1;
  WindowRecord* c = channel("#c", {"me"});
  c->rejoinPending = true;
  LoggingNick = true;
  FirstMOTD = true;
  const int numerics[] = {1,   4,   200, 211, 219, 221, 250, 251, 255, 257, 301, 302, 303, 305,
                          306, 311, 312, 313, 314, 315, 317, 318, 319, 321, 322, 323, 324, 328,
                          329, 331, 332, 333, 334, 341, 351, 352, 353, 364, 365, 366, 367, 368,
                          369, 371, 372, 374, 375, 376, 391, 392, 394, 401, 403, 404, 405, 421,
                          422, 432, 433, 436, 437, 443, 471, 473, 474, 475, 999};
  for (int n : numerics) {
    const std::string head = ":irc.test " + std::to_string(n);
    for (const std::string& tail : {std::string(), std::string(" me"), std::string(" me :"),
                                    std::string(" me #c"), std::string(" me #c :")})
      line(head + tail);
  }
  line(":irc.test 353 :");
  line(":irc.test 353 me =");
  line(":irc.test 324 me #c");
  SUCCEED();
}

}  // namespace

}  // namespace quib::test
