// Remote events as the server handlers raise them: each event's context
// and fields, what a halt holds back, the remote identifiers, the mode
// change's events and mode enforcement, events of DCC sessions, and that
// text from the network only ever reaches a definition as values.
#include "remote/events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "irc/linefixture.h"
#include "irc/modes.h"
#include "net/flood.h"
#include "remote/dispatch.h"
#include "remote/variables.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

void fill(LineList& list, std::initializer_list<std::string> texts) {
  list.freelines();
  for (const std::string& t : texts) list.aline(t, false, 0);
}

class EventsTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    Connected = true;
    opt.lfe = opt.lfc = opt.lfr = 1;
    a = channel("#a", {"bob", "dan"});
    user("me", a, kNickSet, kStatusOp);
    user("bob", a, kNickSet, kStatusOp);
  }
  // A mode change whose query for the channel's modes goes out at once.
  void modeline(const std::string& text) {
    a->modeQuery = 0;
    line(text);
  }
  bool anyQuit() {
    const Lines all = sent();
    return std::any_of(all.begin(), all.end(),
                       [](const std::string& l) { return l.rfind("QUIT", 0) == 0; });
  }

  WindowRecord* a = nullptr;
};

TEST_F(EventsTest, EveryEventOfTheServerLinesFiresWithItsContext) {
  struct Case {
    const char* definition;
    const char* line;
    Lines sent;
  };
  const Case cases[] = {
      {"1:ON TEXT:*hello*:#a:/raw T $nick $chan $address $site $parms",
       ":bob!u@h.example.org PRIVMSG #a :well hello there",
       {"T bob #a u@h.example.org h.example.org well hello there"}},
      {"1:ON TEXT:*:?:/raw private $nick $parm2",
       ":bob!u@h PRIVMSG me :psst you",
       {"private bob you"}},
      {"1:ON TEXT:*:#:/raw channel", ":bob!u@h PRIVMSG me :psst", {}},
      {"1:ON TEXT:*:#b,#A:/raw listed $chan", ":bob!u@h PRIVMSG #a :x", {"listed #a"}},
      {"1:ON JOIN:#a:/raw J $nick $fulladdress", ":carol!c@h JOIN :#a", {"J carol carol!c@h"}},
      {"1:ON PART:#:/raw P $nick $parms", ":bob!u@h PART #a :off now", {"P bob off now"}},
      {"1:ON KICK:#a:/raw K $nick $knick $parms",
       ":bob!u@h KICK #a dan :go away",
       {"K bob dan go away"}},
      {"1:ON QUIT:/raw Q $nick $parms", ":dan!d@h QUIT :bye all", {"Q dan bye all"}},
      {"1:ON NICK:/raw N $nick $newnick", ":dan!d@h NICK :danny", {"N dan danny"}},
      {"1:ON TOPIC:#a:/raw T $nick $chan $parms",
       ":bob!u@h TOPIC #a :new words",
       {"T bob #a new words"}},
      {"1:ON NOTICE:*:#a:/raw N $nick $parms", ":bob!u@h NOTICE #a :hear ye", {"N bob hear ye"}},
      {"1:ON NOTICE:*:?:/raw N $nick $parms", ":bob!u@h NOTICE me :quiet", {"N bob quiet"}},
      {"1:ON SNOTICE:*connect*:/raw S $nick $parms",
       ":irc.test NOTICE me :client connecting",
       {"S irc.test client connecting"}},
      {"1:ON WALLOPS:*:/raw W $nick $parms", ":bob!u@h WALLOPS :to ops", {"W bob to ops"}},
      {"1:ON INVITE:#c:/raw I $nick $chan", ":bob!u@h INVITE me :#c", {"I bob #c"}},
      {"1:ON ACTION:hello:#a:/raw A",
       ":bob!u@h PRIVMSG #a :\x01"
       "ACTION hello\x01",
       {}},
      {"1:ON ACTION:*hello*:#a:/raw A $parms",
       ":bob!u@h PRIVMSG #a :\x01"
       "ACTION  hello\x01",
       {"A hello"}},
      {"1:ON CTCPREPLY:VERSION*:/raw R $nick $parms",
       ":bob!u@h NOTICE me :\x01VERSION xy 1\x01",
       {"R bob VERSION xy 1"}},
      {"1:ON TOPIC:#a:/raw $nick, $chan! $opnick", ":bob!u@h TOPIC #a :t", {"bob, #a!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    fill(szevs, {c.definition});
    line(c.line);
    EXPECT_EQ(sent(), c.sent);
  }
}

// A "*" definition fires for every event, with the fields of the event raised.
TEST_F(EventsTest, AStarNameTakesTheFieldsOfTheEventRaised) {
  fill(szevs, {"1:*:#a:/raw $nick"});
  line(":carol!c@h JOIN :#a");  // channels:commands
  EXPECT_THAT(sent(), ElementsAre("carol"));
  fill(szevs, {"1:*:/raw $nick"});
  line(":amy!a@h JOIN :#a");   // no channel field
  line(":dan!d@h QUIT :bye");  // commands
  EXPECT_THAT(sent(), ElementsAre("dan"));
}

// Definitions answering other users are automatic replies: a crowd gets a
// few answers, one line says the rest were dropped, and only what went is
// shown as said.
TEST_F(EventsTest, AnswersToACrowdAreLimited) {
  fill(szevs, {"1:ON TEXT:*:#a:/notice $nick thanks", "1:ON TEXT:*:#a:/msg $nick got it"});
  for (int i = 0; i < 1000; ++i)
    line(":n" + std::to_string(i) + "!u@h" + std::to_string(i) + " PRIVMSG #a :hi");
  const Lines all = sent();
  EXPECT_GE(all.size(), 1u);
  EXPECT_LE(all.size() + wsln.numlines(), static_cast<std::size_t>(kAutoReplies))
      << ::testing::PrintToString(all);
  const Lines shown = text(status);
  EXPECT_EQ(std::count(shown.begin(), shown.end(),
                       "*** Too many automatic replies: the rest are dropped for a moment"),
            1) << ::testing::PrintToString(shown);
  const auto echoed = std::count_if(shown.begin(), shown.end(), [](const std::string& l) {
    return l.starts_with("-> ");
  });
  EXPECT_EQ(static_cast<std::size_t>(echoed), all.size() + wsln.numlines());
}

TEST_F(EventsTest, AHaltHoldsBackTheNormalHandling) {
  fill(szevs, {"1:ON QUIT:!", "1:ON SNOTICE:*:!", "1:ON WALLOPS:*:!", "1:ON INVITE:*:!",
               "1:ON CTCPREPLY:*:!"});
  opt.ajcoi = 1;
  opt.siaw = 0;
  clearStatus();
  line(":dan!d@h QUIT :bye");
  line(":irc.test NOTICE me :server says");
  line(":bob!u@h WALLOPS :to ops");
  line(":bob!u@h NOTICE me :\x01VERSION x\x01");
  EXPECT_THAT(text(status), IsEmpty());
  // The invitation is shown, but not followed.
  line(":bob!u@h INVITE me :#c");
  EXPECT_THAT(sent(), IsEmpty());
  EXPECT_THAT(text(status), ElementsAre("*** bob (u@h) invites you to join #c"));

  // Private text that would open a query: no window, nothing shown.
  fill(szevs, {"1:ON TEXT:*:?:!"});
  line(":carol!c@h PRIVMSG me :hi");
  EXPECT_EQ(exists("carol"), nullptr);
  // Into an open query the text is shown after the event.
  open("carol");
  line(":carol!c@h PRIVMSG me :hi again");
  EXPECT_THAT(text(exists("carol")), ElementsAre("<carol> hi again"));
}

TEST_F(EventsTest, TheRemoteIdentifiers) {
  revent = RemoteEvent();
  revent.mainnick = "bob";
  revent.othernick = "da*!*@*";
  revent.chan = "#a";
  revent.maddress = "*!*@h";
  revent.parms = "a b c d | e";
  revent.clevel = 5;
  tokenizeparms();
  ServerLine line;
  line.userhost = "u@h.example.org";
  revent.line = &line;
  struct Case {
    const char* word;
    const char* value;  // null: not a remote identifier
  };
  const Case cases[] = {
      {"$nick", "bob"},
      {"$NICK,", "bob,"},
      {"$$nick", "bob"},
      {"=$nick", "=bob"},
      {"#$chan", "#a"},
      {"$channel:", "#a:"},
      {"$address", "u@h.example.org"},
      {"$site", "h.example.org"},
      {"$fulladdress", "bob!u@h.example.org"},
      {"$bnick", ""},
      {"$banmask", "da*!*@*"},
      {"$maddress", "*!*@h"},
      {"$clevel", "5"},
      {"$ulevel", ""},
      {"$ulevel.", ""},
      {"$parms", "a b c d"},
      {"$parms,", "a b c d"},
      {"$parm1", "a"},
      {"$parm2-3", "b c"},
      {"$parm3*", "c d"},
      {"$parm2-", "b"},
      {"$parm5", ""},
      {"$parm0", ""},
      {"$parm", ""},
      {"$cd", ""},
      {"$filename", ""},
      {"$me", nullptr},
      {"hello", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::string value = "stale";
    const bool known = parse(c.word, value);
    EXPECT_EQ(known, c.value != nullptr);
    if (c.value) {
      EXPECT_EQ(value, c.value);
    }
  }
  revent.othernick = "dan!d@h";
  std::string value;
  parse("$bnick", value);
  EXPECT_EQ(value, "dan");
  revent.line = nullptr;
}

TEST_F(EventsTest, ChannelAndFileFields) {
  fill(szvars, {"%chans #x,#y", "%one #z"});
  struct Case {
    const char* field;
    const char* target;
    bool matches;
  };
  const Case cases[] = {
      {"*", "me", true},        {"#", "#a", true},       {"#", "me", false},
      {"?", "me", true},        {"?", "#a", false},      {"#a,#b", "#B", true},
      {"#a, #b", "#b", true},   {"#a,#b", "#c", false},  {"#a #b", "#b", false},
      {"%chans", "#y", true},   {"%chans", "#a", false}, {"#a,%one", "#z", true},
      {"#a,%none", "#a", true}, {"%none", "#a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " / " + c.target);
    EXPECT_EQ(channelmatch(c.field, c.target), c.matches);
  }
  EXPECT_TRUE(filematch("*.txt,*.log", "c:\\dl\\notes.txt"));
  EXPECT_TRUE(filematch("*.txt, notes.*", "/home/me/notes.log"));
  EXPECT_FALSE(filematch("*.txt,*.log", "notes.doc"));
  EXPECT_FALSE(filematch("notes.txt", "c:\\dl\\other\\notes.txt.exe"));
}

// Text from the network reaches a definition only as values: identifiers,
// variables, brackets and command separators in it stay text.
TEST_F(EventsTest, TextFromTheNetworkIsNeverEvaluated) {
  fill(szvars, {"%var secret"});
  fill(szevs, {"1:ON TEXT:*:#a:/msg $chan got $parms | /msg $chan [ $parm1 ] $parm2*"});
  const std::string said = "$me %var [ $time ] | quit";
  line(":bob!u@h PRIVMSG #a :" + said);
  EXPECT_THAT(sent(),
              ElementsAre("PRIVMSG #a :got $me %var [ $time ]", "PRIVMSG #a :$me %var [ $time ]"));

  // A definition of a query, a notice and a CTCP reply all the same.
  fill(szevs, {"1:*:*:?:/raw $parms", "1:ON CTCPREPLY:*:/raw $parms"});
  fill(szcoms, {"1:*:/raw $parms"});
  line(":bob!u@h PRIVMSG me :" + said);
  line(":bob!u@h NOTICE me :" + said);
  line(":bob!u@h NOTICE me :\x01" + said + "\x01");
  line(
      ":bob!u@h PRIVMSG me :\x01"
      "FOO " +
      said + "\x01");
  EXPECT_FALSE(anyQuit());
  EXPECT_TRUE(Connected);
}

TEST_F(EventsTest, TheEventsOfAModeChange) {
  fill(szevs, {"1:ON MODE:#a:+nt:/raw mode $nick", "1:ON OP:#a:/raw op $nick $opnick",
               "1:ON DEOP:#a:/raw deop $opnick", "1:ON BAN:#a:/raw ban $banmask",
               "1:ON SERVEROP:#a:/raw serverop $nick $opnick",
               "1:ON SERVERMODE:#a:+n:/raw servermode $nick"});
  modeline(":bob!u@h MODE #a +o-o+bm dan bob x!*@*");
  EXPECT_THAT(sent(), ElementsAre("MODE #a +nt", "mode bob", "MODE #a", "op bob dan", "deop bob",
                                  "ban x!*@*"));
  // Our own change raises no ON MODE, and a server's is ON SERVERMODE.
  modeline(":me!m@h MODE #a +m");
  EXPECT_THAT(sent(), ElementsAre("MODE #a"));
  modeline(":irc.test MODE #a +o dan");
  EXPECT_THAT(sent(), ElementsAre("serverop irc.test dan"));
  modeline(":irc.test MODE #a +s");
  EXPECT_THAT(sent(), ElementsAre("MODE #a +n", "servermode irc.test", "MODE #a"));

  // A halting ON MODE holds back the op events of the same change.
  fill(szevs, {"1:ON MODE:#a:+n:!", "1:ON OP:#a:/raw op"});
  modeline(":bob!u@h MODE #a +om dan");
  EXPECT_THAT(sent(), ElementsAre("MODE #a"));
  // And a halting op event the rest of them.
  user("bob", a, kNickSet, kStatusOp);
  fill(szevs, {"1:ON OP:#a:!", "1:ON DEOP:#a:/raw deop"});
  modeline(":bob!u@h MODE #a +o-o dan bob");
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(EventsTest, ModeEnforcementPutsTheModesBack) {
  struct Case {
    const char* modes;
    const char* channelModes;  // what the channel had
    const char* change;
    Lines sent;
  };
  const Case cases[] = {
      {"+nt-s", "", "+s", {"MODE #a +nt-s"}},
      {"+k alpha", "", "+k beta", {"MODE #a -k beta", "MODE #a +k alpha"}},
      {"+k alpha", "[+k beta]", "+m", {"MODE #a ++ alpha"}},
      {"+kl alpha 10", "[+k beta]", "+m", {"MODE #a ++l 10"}},
      {"+lk 10 alpha", "[+k beta]", "+m", {"MODE #a +l+ 10 alpha"}},
      {"-k", "", "+k beta", {"MODE #a -k beta"}},
      {"+i:/raw after $nick", "", "-i", {"MODE #a +i", "after bob"}},
      {"+i:=", "", "-i", {}},
      {"", "", "+i", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modes);
    fill(szevs, {std::string("5:ON MODE:#a:") + c.modes});
    fill(szfr, {"5:bob"});
    a->setModes(c.channelModes);
    modeline(std::string(":bob!u@h MODE #a ") + c.change);
    Lines expected = c.sent;
    expected.push_back("MODE #a");  // the mode query the change asks for
    EXPECT_EQ(sent(), expected);
  }
}

// The key comes from the network: it goes into the MODE line as its
// parameter and nowhere else, whatever it holds.
TEST_F(EventsTest, AKeyFromTheNetworkRunsNoCommands) {
  fill(szevs, {"1:ON MODE:#a:+k alpha:/raw $nick"});
  modeline(":bob!u@h MODE #a +k :x | /quit | /raw boom");
  const Lines out = sent();
  EXPECT_THAT(
      out, ElementsAre("MODE #a -k x | /quit | /raw boom", "MODE #a +k alpha", "bob", "MODE #a"));
  EXPECT_TRUE(Connected);
}

TEST_F(EventsTest, SessionEventsNameTheirPersonAndTexts) {
  struct Case {
    const char* definition;
    const char* name;
    SessionEvent session;
    Lines sent;
  };
  const auto session = [](std::string nick, std::string received = {}, std::string folder = {},
                          std::string file = {}, std::string address = {}) {
    SessionEvent e;
    e.nick = std::move(nick);
    e.line = std::move(received);
    e.directory = std::move(folder);
    e.file = std::move(file);
    e.address = std::move(address);
    return e;
  };
  const Case cases[] = {
      {"1:ON CHAT:*hi*:/raw C $nick =$nick $parms",
       "ON CHAT",
       session("bob", "oh hi there"),
       {"C bob =bob oh hi there"}},
      {"1:ON SERV:dir*:/raw S $cd $parms",
       "ON SERV",
       session("bob", "dir x", "/srv/files"),
       {"S /srv/files dir x"}},
      {"1:ON FILERCVD:*.txt,*.log:/raw F $filename $address",
       "ON FILERCVD",
       session("bob", "", "", "c:\\dl\\notes.txt", "10.0.0.2"),
       {"F c:\\dl\\notes.txt 10.0.0.2"}},
      {"1:ON FILESENT:*.txt:/raw F",
       "ON FILESENT",
       session("bob", "", "", "notes.doc", "10.0.0.2"),
       {}},
      {"!1:ON CHATOPEN:/raw opened", "ON CHATOPEN", session("me"), {}},
      {"1:ON NOTIFY:/raw N $nick $address", "ON NOTIFY", session("carol"), {"N carol"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    fill(szevs, {c.definition});
    EXPECT_EQ(performsessionevent(c.name, c.session), 1);
    EXPECT_EQ(sent(), c.sent);
  }
}

// The handler goes on with its line as it was, whatever the commands did.
TEST_F(EventsTest, TheLineIsTheSameAfterTheEvent) {
  fill(szevs, {"1:ON TEXT:*:#a:/raw $nick"});
  ServerLine line;
  line.tk.items = {"bob", "PRIVMSG", "#a", "hi"};
  line.userhost = "u@h";
  line.msg = "<bob>";
  line.currwin = a;
  const std::string& target = line.target();
  EXPECT_EQ(performevent(line, "ON TEXT", EventKind::Event), 1);
  EXPECT_EQ(target, "#a");
  EXPECT_EQ(line.text(), "hi");
  EXPECT_EQ(line.msg, "<bob>");
  EXPECT_EQ(line.currwin, a);
  EXPECT_THAT(sent(), ElementsAre("bob"));
}

}  // namespace
}  // namespace quib::test
