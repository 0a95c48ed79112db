// Text from other users and the server: which window shows it, in what form
// and colour, what is answered, and what a malformed line does.
#include "irc/messages.h"

#include <regex>
#include <string>
#include <vector>

#include "app/beeps.h"
#include "app/framenumbers.h"
#include "linefixture.h"

namespace quib::test {

namespace {

class MessagesTest : public LineTest {};

// --- PRIVMSG ---

TEST_F(MessagesTest, ChannelTextGoesToItsWindowAndIsDroppedWithoutOne) {
  WindowRecord* c = channel("#c", {"me", "bob"});
  line(":bob!b@h.net PRIVMSG #c :hello there");
  EXPECT_EQ(shown(c->handle), (std::vector<Shown>{{"<bob> hello there", kNormal}}));

  const std::size_t windows = szch.size();
  line(":bob!b@h.net PRIVMSG #elsewhere :hello");
  EXPECT_EQ(szch.size(), windows);
  EXPECT_EQ(text(status), Lines{});
  EXPECT_EQ(nickln.size(), 0u);  // channel text is no private sender
}

TEST_F(MessagesTest, ChannelTextRecordsTheSendersAddressWhenKept) {
  opt.mil = 1;
  channel("#c", {"me", "bob"});
  line(":bob!b@h.net PRIVMSG #c :hi");
  line(":ann!a@h.net PRIVMSG #c :not on the channel");
  std::string entry;
  EXPECT_TRUE(findnick("bob", entry));
  EXPECT_EQ(entry, "bob!b@h.net");
  EXPECT_FALSE(findnick("ann", entry));
}

TEST_F(MessagesTest, PrivateTextOpensAQueryWindowWithWhoisAndSound) {
  opt.woq = 1;
  opt.boq = 2;
  waves.query = "/sounds/query.wav";
  line(":bob!b@h.net PRIVMSG me :hi there");
  WindowRecord* q = exists("bob");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->kind, WindowKind::Query);
  EXPECT_EQ(shown(q->handle), (std::vector<Shown>{{"<bob> hi there", kNormal}}));
  EXPECT_EQ(sent(), Lines{"WHOIS bob"});
  EXPECT_EQ(win.waves, Lines{"/sounds/query.wav"});

  // The window is there now: no second WHOIS, no second sound.
  line(":bob!b@h.net PRIVMSG me :again");
  EXPECT_EQ(text(q), (Lines{"<bob> hi there", "<bob> again"}));
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(win.waves.size(), 1u);
}

TEST_F(MessagesTest, QuerySoundBeepsTheEventBeeps) {
  opt.boq = 1;
  line(":bob!b@h.net PRIVMSG me :hi");
  EXPECT_EQ(win.timers.count(timer::Beep), 1u);
  EXPECT_EQ(nbeeps, opt.times);
}

TEST_F(MessagesTest, DedicatedWindowTakesEveryonesPrivateText) {
  opt.udmw = 1;
  line(":bob!b@h.net PRIVMSG me :hi");
  line(":ann!a@h.net PRIVMSG me :hello");
  WindowRecord* m = exists(kMessageWindowName);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(text(m), (Lines{"*bob* hi", "*ann* hello"}));
  EXPECT_EQ(exists("bob"), nullptr);
  EXPECT_EQ(exists("ann"), nullptr);
  // Newest sender last, for the Tab key and the Message Window's double click.
  ASSERT_EQ(nickln.size(), 2u);
  EXPECT_EQ(nickln.back().text, "ann");
}

TEST_F(MessagesTest, MessageWindowThatCannotOpenReportsInTheStatusWindow) {
  opt.udmw = 1;
  win.refuseWindows = true;
  line(":bob!b@h.net PRIVMSG me :hi");
  const std::vector<Shown> got = shown(status);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), (Shown{"*** ERROR: Unable to open Message Window", kFeedback}));
  EXPECT_EQ(lines(status).back(), SP);
}

TEST_F(MessagesTest, QueryWindowThatCannotOpenReportsInTheStatusWindow) {
  win.refuseWindows = true;
  line(":bob!b@h.net PRIVMSG me :hi");
  const std::vector<Shown> got = shown(status);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), (Shown{"*** ERROR: Unable to open Query Window", kError}));
  EXPECT_EQ(text(status).size(), 2u);  // the window maker's own error, then ours
}

TEST_F(MessagesTest, QueriesInTheActiveChannel) {
  opt.sqaw = 1;
  WindowRecord* c = channel("#c", {"me"});
  activate(c);
  line(":bob!b@h.net PRIVMSG me :psst");
  EXPECT_EQ(shown(c->handle), (std::vector<Shown>{{"*bob* psst", kNotice}}));
  EXPECT_EQ(exists("bob"), nullptr);

  // An active query window is no channel: a window opens as usual.
  WindowRecord* other = open("ann");
  activate(other);
  line(":bob!b@h.net PRIVMSG me :psst");
  EXPECT_NE(exists("bob"), nullptr);
}

TEST_F(MessagesTest, TextToAServerMaskIsFramedInTheStatusWindow) {
  line(":oper!o@h.net PRIVMSG $*.net :maintenance soon");
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"[oper] maintenance soon", kAction}}));
  const Lines all = lines(status);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all.front(), SP);
  EXPECT_EQ(all.back(), SP);
  EXPECT_EQ(exists("oper"), nullptr);
}

TEST_F(MessagesTest, TimestampedPrefixes) {
  opt.tse = 1;
  line(":bob!b@h.net PRIVMSG me :hi");
  const std::string got = last(exists("bob")->handle);
  EXPECT_TRUE(std::regex_match(got, std::regex(R"(\[\d{1,2}:\d\d\] <bob> hi)"))) << got;
}

TEST_F(MessagesTest, SenderThatCannotNameAQueryIsShownInTheStatusWindow) {
  const std::size_t windows = szch.size();
  line(": PRIVMSG me :from nowhere");
  line(":#odd PRIVMSG me :from a channel?");
  EXPECT_EQ(szch.size(), windows);
  EXPECT_EQ(text(status), (Lines{"<> from nowhere", "<#odd> from a channel?"}));
}

TEST_F(MessagesTest, CtcpRequestWithoutAHandlerIsShownAsUnknown) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"\x01"
       "FOO bar baz\x01",
       "[bob FOO] bar baz"},
      {"\x01"
       "FOO\x01",
       "[bob FOO]"},
      {"\x01"
       "FOO bar",
       "[bob FOO bar]"},  // no closing delimiter: the whole text
  };
  for (const Case& c : cases) {
    line(":bob!b@h.net PRIVMSG me :" + c.text);
    const std::vector<Shown> got = shown(status);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), (Shown{c.shown, kError}));
  }
  // A request is no private text: no window, and the sender is not offered
  // to the Tab key.
  EXPECT_EQ(exists("bob"), nullptr);
  EXPECT_EQ(nickln.size(), 0u);
}

// --- NOTICE ---

TEST_F(MessagesTest, ChannelNotice) {
  WindowRecord* c = channel("#c", {"me", "bob"});
  line(":bob!b@h.net NOTICE #c :listen up");
  EXPECT_EQ(shown(c->handle), (std::vector<Shown>{{"-bob:#c- listen up", kNotice}}));

  // With notices in the active window, the active query gets a copy first.
  opt.snotaw = 1;
  WindowRecord* q = open("ann");
  activate(q);
  line(":bob!b@h.net NOTICE #c :again");
  EXPECT_EQ(text(q), Lines{"-bob:#c- again"});
  EXPECT_EQ(last(c->handle), "-bob:#c- again");
  // The channel itself active: shown once.
  activate(c);
  line(":bob!b@h.net NOTICE #c :once");
  EXPECT_EQ(text(c).size(), 3u);
}

TEST_F(MessagesTest, ChannelNoticeWithoutAWindow) {
  // A server-mask style channel name with a dot goes to the status window;
  // any other channel we are not on is dropped.
  line(":srv.net NOTICE #*.net :to every channel");
  EXPECT_EQ(text(status), Lines{"-srv.net:#*.net- to every channel"});
  line(":bob!b@h.net NOTICE #other :dropped");
  EXPECT_EQ(text(status).size(), 1u);
}

TEST_F(MessagesTest, PrivateNoticeFollowsTheSender) {
  WindowRecord* a = channel("#a", {"me", "bob"});
  WindowRecord* b = channel("#b", {"me", "bob"});
  WindowRecord* x = channel("#x", {"me"});

  // Not active anywhere: every channel shared with the sender.
  line(":bob!b@h.net NOTICE me :hello");
  EXPECT_EQ(shown(a->handle), (std::vector<Shown>{{"-bob- hello", kNotice}}));
  EXPECT_EQ(text(b), Lines{"-bob- hello"});
  EXPECT_EQ(text(x), Lines{});
  EXPECT_EQ(text(status), Lines{});

  // The active channel is shared: only there.
  activate(b);
  line(":bob!b@h.net NOTICE me :just here");
  EXPECT_EQ(last(b->handle), "-bob- just here");
  EXPECT_EQ(last(a->handle), "-bob- hello");

  // A sender on none of our channels: the status window.
  line(":ann!a@h.net NOTICE me :who?");
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"-ann- who?", kNotice}}));
}

TEST_F(MessagesTest, NoticeWithOneParameterIsPrivate) {
  line(":bob!b@h.net NOTICE :only text");
  EXPECT_EQ(text(status), Lines{"-bob- only text"});
}

TEST_F(MessagesTest, ServerNoticeGoesToTheStatusWindowWithItsSound) {
  opt.bon = 2;
  waves.notice = "/sounds/notice.wav";
  line(":irc.test NOTICE me :*** You are exempt");
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"-irc.test- *** You are exempt", kNotice}}));
  EXPECT_EQ(win.waves, Lines{"/sounds/notice.wav"});
}

TEST_F(MessagesTest, DccOfferAsNoticePlaysItsOwnSound) {
  opt.bos = 2;
  opt.boq = 2;
  opt.bon = 2;
  waves = {"/q.wav", "/n.wav", "/i.wav", "/d.wav", "/s.wav"};
  channel("#a", {"me", "bob"});
  line(":bob!b@h.net NOTICE me :DCC Send file.zip");
  line(":bob!b@h.net NOTICE me :DCC Chat chat");
  line(":bob!b@h.net NOTICE me :DCC Other");
  EXPECT_EQ(win.waves, (Lines{"/s.wav", "/q.wav", "/n.wav"}));
  // Always the status window, even with a shared channel.
  EXPECT_EQ(text(status),
            (Lines{"-bob- DCC Send file.zip", "-bob- DCC Chat chat", "-bob- DCC Other"}));
}

TEST_F(MessagesTest, CtcpReplies) {
  const long long now = std::time(nullptr);
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"\x01PING " + std::to_string(now - 5) + "\x01", "[bob PING reply]: 5 secs"},
      {"\x01PING later\x01", "[bob PING reply]: later"},
      {"\x01PING " + std::to_string(now + 1000) + "\x01",
       "[bob PING reply]: " + std::to_string(now + 1000)},
      {"\x01PING\x01", "[bob PING reply]"},
      {"\x01VERSION Other 1.0\x01", "[bob VERSION reply]: Other 1.0"},
      {"\x01  TIME   now\x01", "[bob TIME reply]: now"},
      {"\x01  \x01", "[bob   ]"},
      {"\x01"
       "FINGER",
       "[bob FINGER reply]"},
  };
  for (const Case& c : cases) {
    line(":bob!b@h.net NOTICE me :" + c.text);
    const std::vector<Shown> got = shown(status);
    ASSERT_FALSE(got.empty()) << c.shown;
    EXPECT_EQ(got.back(), (Shown{c.shown, kError}));
    EXPECT_EQ(lines(status).back(), SP);
  }
  // An empty reply shows nothing.
  const std::size_t before = lines(status).size();
  line(":bob!b@h.net NOTICE me :\x01\x01");
  EXPECT_EQ(lines(status).size(), before);
}

// --- WALLOPS, INVITE, PING, PONG ---

TEST_F(MessagesTest, WallopsInTheStatusWindow) {
  line(":oper!o@h.net WALLOPS :server going down");
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"-oper- server going down", kAction}}));
  EXPECT_EQ(lines(status).front(), SP);
  EXPECT_EQ(lines(status).back(), SP);
}

TEST_F(MessagesTest, InviteIsShownWithOrWithoutTheAddress) {
  opt.boi = 0;
  line(":bob!b@h.net INVITE me :#party");
  EXPECT_EQ(shown(status),
            (std::vector<Shown>{{"*** bob (b@h.net) invites you to join #party", kInfo}}));
  opt.sua = 0;
  line(":bob!b@h.net INVITE me :#party");
  EXPECT_EQ(last(status), "*** bob invites you to join #party");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(chinv, "");
}

TEST_F(MessagesTest, InviteInTheActiveWindow) {
  WindowRecord* c = channel("#c", {"me"});
  activate(c);
  line(":bob!b@h.net INVITE me :#party");
  EXPECT_EQ(text(c), Lines{"*** bob (b@h.net) invites you to join #party"});
  // A file-server session is no place for it.
  WindowRecord* f = open("Serving bob");
  ASSERT_NE(f, nullptr);
  activate(f);
  line(":bob!b@h.net INVITE me :#party");
  EXPECT_EQ(text(f), Lines{});
  EXPECT_EQ(text(status).size(), 1u);
}

TEST_F(MessagesTest, InvitesThatAreIgnoredCompletely) {
  opt.ajcoi = 1;
  for (const std::string& channelName :
       {std::string("0"), std::string("0,#a"), std::string(91, '#')}) {
    line(":bob!b@h.net INVITE me :" + channelName);
    EXPECT_EQ(text(status), Lines{}) << channelName;
  }
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(win.timers.count(timer::Beep), 0u);
}

TEST_F(MessagesTest, AutoJoinOnInviteJoinsOnlyAPlainChannelName) {
  opt.ajcoi = 1;
  line(":bob!b@h.net INVITE me :#party");
  EXPECT_EQ(sent(), Lines{"JOIN #party"});
  EXPECT_EQ(chinv, "#party");

  // Names that would join other channels too, or carry bytes a server line
  // must not hold, are shown but not joined.
  for (const std::string name : {"#a,#b", "#a #b", "#a\x07", "party", "#a\x7f"}) {
    chinv = "#old";
    const std::size_t shownBefore = text(status).size();
    line(":bob!b@h.net INVITE me :" + name);
    EXPECT_EQ(sent(), Lines{}) << name;
    EXPECT_EQ(chinv, "") << name;
    EXPECT_EQ(text(status).size(), shownBefore + 1) << name;
  }
  // Exactly 90 characters is still a channel name.
  const std::string longest = "#" + std::string(89, 'x');
  line(":bob!b@h.net INVITE me :" + longest);
  EXPECT_EQ(sent(), Lines{"JOIN " + longest});
}

TEST_F(MessagesTest, PingIsAnsweredAtOnce) {
  line("PING :irc.test");
  EXPECT_EQ(sent(), Lines{"PONG :irc.test"});
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"PING? PONG!", kInfo}}));
  line("PING");
  EXPECT_EQ(sent(), Lines{"PONG"});
}

TEST_F(MessagesTest, PongIsShown) {
  line(":irc.test PONG irc.test :irc.test");
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"*** PONG from irc.test", kFeedback}}));
}

TEST_F(MessagesTest, MissingParametersNeverCrash) {
  opt.ajcoi = opt.mil = opt.snotaw = opt.udmw = 1;
  channel("#c", {"me", "bob"});
  const char* broken[] = {
      ":bob!b@h PRIVMSG",
      ":bob!b@h PRIVMSG #c",
      ":bob!b@h PRIVMSG me",
      ":bob!b@h PRIVMSG me :",
      ":bob!b@h PRIVMSG me :\x01",
      ":bob!b@h PRIVMSG #c :\x01",
      ":bob PRIVMSG $x",
      ":bob!b@h NOTICE",
      ":bob!b@h NOTICE :",
      ":bob!b@h NOTICE me",
      ":bob!b@h NOTICE #c",
      ":bob!b@h NOTICE me :\x01",
      ":bob!b@h NOTICE :\x01",
      ":bob!b@h INVITE",
      ":bob!b@h INVITE me",
      ":bob!b@h INVITE me :",
      ":x WALLOPS",
      ":x PONG",
      "PING",
      "PING :",
      ":!@ PRIVMSG me :x",
  };
  for (const char* l : broken) line(l);
  SUCCEED();
}

}  // namespace

}  // namespace quib::test
