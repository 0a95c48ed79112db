// Remote definitions: which definition an event chooses (levels, markers,
// the level signs), chains, groups and blocks, raw and CTCP
// definitions, the switch and group commands, and the remote editor's work
// on the lists.
#include "remote/definitions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "config/lists.h"
#include "irc/linefixture.h"
#include "remote/dispatch.h"
#include "remote/variables.h"
#include "script/evaluate.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

void fill(LineList& list, std::initializer_list<std::string> texts) {
  list.freelines();
  for (const std::string& t : texts) list.aline(t, false, 0);
}

class DefinitionsTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    Connected = true;
    opt.lfe = opt.lfc = opt.lfr = 1;
    a = channel("#a", {"bob", "dan"});
    user("me", a, kNickSet, kStatusNormal);
  }

  // An event of a server line from nick (with an address) in #a.
  int raise(std::string_view name, std::vector<std::string> tokens,
            EventKind kind = EventKind::Event,
            std::optional<std::string> address = "u@host.example.org") {
    ServerLine line;
    line.tk.items = std::move(tokens);
    line.userhost = std::move(address);
    line.currwin = statusRecord();
    return performevent(line, name, kind);
  }
  int says(const std::string& nick, const std::string& said, const std::string& target = "#a") {
    return raise("ON TEXT", {nick, "PRIVMSG", target, said});
  }
  int typed(const std::string& line) { return parseinput(status, line, std::nullopt, Mode::Typed); }

  WindowRecord* a = nullptr;
};

TEST_F(DefinitionsTest, TheHighestGrantedLevelWinsAndTheUpperOneAmongEquals) {
  struct Case {
    const char* users;
    Lines sent;
  };
  const Case cases[] = {
      {"", {"one"}},         // the default level 1
      {"5:bob", {"five"}},   // a general level grants every level up to it
      {"10:bob", {"five"}},  //
      {"3:bob", {"one"}},    //
      {"=5:bob", {"five"}},  // an exact level grants its own level only
      {"3,=5:bob", {"five"}},
      {"1:*!*@*.example.org", {"one"}},
      {"5:*!u@host.example.org", {"five"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.users);
    fill(szfr, {c.users});
    fill(szevs,
         {"1:ON TEXT:*:#:/raw one", "5:ON TEXT:*:#:/raw five", "5:ON TEXT:*:#:/raw second five"});
    EXPECT_EQ(says("bob", "hi"), 1);
    EXPECT_EQ(sent(), c.sent);
  }
  // An exact first level grants nothing else.
  fill(szfr, {"=3:bob"});
  EXPECT_EQ(says("bob", "hi"), 1);
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(DefinitionsTest, MarkersCancelAndHalt) {
  struct Case {
    const char* name;
    std::vector<std::string> definitions;
    const char* users;
    Lines sent;
    int result;
  };
  const Case cases[] = {
      {"= cancels what came before", {"1:ON TEXT:*:#:/raw one", "5:ON TEXT:*:#:="}, "5:bob", {}, 1},
      {"= is only for those it grants",
       {"1:ON TEXT:*:#:/raw one", "5:ON TEXT:*:#:="},
       "3:bob",
       {"one"},
       1},
      {"a later line may still be chosen",
       {"1:ON TEXT:*:#:/raw one", "5:ON TEXT:*:#:=", "2:ON TEXT:*:#:/raw two"},
       "5:bob",
       {"two"},
       1},
      {"! halts and runs nothing", {"1:ON TEXT:*:#:!", "1:ON TEXT:*:#:/raw later"}, "", {}, 0},
      {"! with blanks", {"1:ON TEXT:*:#:  ! "}, "", {}, 0},
      {":! runs, then halts", {"1:ON TEXT:*:#:/raw ran:!"}, "", {"ran"}, 0},
      {"/halt halts", {"1:ON TEXT:*:#:/raw ran | /halt | /raw not"}, "", {"ran"}, 0},
      {"a failing command ends the dispatch",
       {"1:ON TEXT:*:#:/raw ran | /ban | /raw not"},
       "",
       {"ran"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(szfr, {c.users});
    szevs.freelines();
    for (const std::string& d : c.definitions) szevs.aline(d, false, 0);
    EXPECT_EQ(says("bob", "hi"), c.result);
    EXPECT_EQ(sent(), c.sent);
  }
}

TEST_F(DefinitionsTest, TheLevelSpecSigns) {
  struct Case {
    const char* definition;
    const char* users;
    const char* nick;
    bool opped;
    bool fires;
  };
  const Case cases[] = {
      {"+5:ON TEXT:*:#:/raw fired", "10:bob", "bob", false, false},  // exact only
      {"+5:ON TEXT:*:#:/raw fired", "5:bob", "bob", false, true},
      {"5+:ON TEXT:*:#:/raw fired", "=5:bob", "bob", false, true},  // signs anywhere
      {"!1:ON TEXT:*:#:/raw fired", "", "me", false, false},        // never our own
      {"!1:ON TEXT:*:#:/raw fired", "", "bob", false, true},
      {"me:1:ON TEXT:*:#:/raw fired", "", "bob", false, false},  // only our own
      {"ME:1:ON TEXT:*:#:/raw fired", "", "Me", false, true},
      {"@1:ON TEXT:*:#:/raw fired", "", "bob", false, false},  // only while we are op
      {"*1:ON TEXT:*:#:/raw fired", "", "bob", true, true},
      {"0:ON TEXT:*:#:/raw fired", "", "bob", false, false},  // no level, never
      {"x:ON TEXT:*:#:/raw fired", "", "bob", false, false},
      {"1:ON TEXT", "", "bob", false, false},  // no fields, no command
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    fill(szfr, {c.users});
    fill(szevs, {c.definition});
    user("me", a, kNickSet, c.opped ? kStatusOp : kStatusNormal);
    says(c.nick, "hi");
    EXPECT_EQ(sent(), c.fires ? Lines{"fired"} : Lines{});
  }
}

// In events about a second person, the levels are the second person's and
// the signs compare the causer's level with theirs.
TEST_F(DefinitionsTest, ComparisonsInEventsWithASecondPerson) {
  struct Case {
    const char* sign;
    bool fires;  // bob (level 5) kicks dan (level 3)
  };
  const Case cases[] = {{"", true},   {">", true},   {">=", true}, {"<>", true},
                        {"<", false}, {"<=", false}, {"=", false}};
  fill(szfr, {"5:bob", "3:dan"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sign);
    fill(szevs, {std::string(c.sign) + "3:ON KICK:#a:/raw $nick $knick $ulevel"});
    raise("ON KICK", {"bob", "KICK", "#a", "dan", "why"});
    EXPECT_EQ(sent(), c.fires ? Lines{"bob dan 3"} : Lines{});
  }
  // The level test is against the kicked person.
  fill(szevs, {"4:ON KICK:#a:/raw fired"});
  raise("ON KICK", {"bob", "KICK", "#a", "dan", "why"});
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(DefinitionsTest, UlevelAndClevelNameTheLevelsOfTheChoice) {
  fill(szfr, {"10,=20:bob"});
  struct Case {
    const char* level;
    const char* sent;
  };
  const Case cases[] = {{"5", "5 10"}, {"10", "10 10"}, {"20", "20 20"}, {"15", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    fill(szevs, {std::string(c.level) + ":ON TEXT:*:#:/raw $clevel $ulevel"});
    says("bob", "hi");
    EXPECT_EQ(sent(), *c.sent ? Lines{c.sent} : Lines{});
  }
}

TEST_F(DefinitionsTest, ChainsRunEachNamedDefinitionOnceInOrder) {
  fill(szevs, {"1:ON JOIN:#:/raw a :>X :>Y", "1:X:/raw x", "1:Y:/raw y :>Z", "1:Z:/raw z $nick"});
  raise("ON JOIN", {"bob", "JOIN", "#a"});
  EXPECT_THAT(sent(), ElementsAre("a", "x", "y", "z bob"));

  // A chained definition may halt the caller; a ":>" naming nothing lets it
  // go on again.
  fill(szevs, {"1:ON TEXT:*:#:/raw a :>X", "1:X:!"});
  EXPECT_EQ(says("bob", "hi"), 0);
  EXPECT_THAT(sent(), ElementsAre("a"));
  fill(szevs, {"1:ON TEXT:*:#:/raw a:!"});
  EXPECT_EQ(says("bob", "hi"), 0);
  fill(szevs, {"1:ON TEXT:*:#:/raw a :>"});
  EXPECT_EQ(says("bob", "hi"), 1);
  EXPECT_THAT(sent(), ElementsAre("a", "a"));
}

TEST_F(DefinitionsTest, ChainsThatRunAwayAreStopped) {
  // A definition that chains to itself.
  fill(szevs, {"1:ON TEXT:*:#:/raw a :>X", "1:X:/inc %n :>X"});
  says("bob", "hi");
  EXPECT_THAT(sent(), ElementsAre("a"));
  std::string n;
  getvar("%n", n);
  EXPECT_EQ(n, "100");
  EXPECT_EQ(last(status), "* Remote: stack exceeded! command halted!");

  // A chain text that would not fit the stack runs nothing.
  fill(szevs, {"1:ON TEXT:*:#:/raw a :>" + std::string(260, 'x')});
  says("bob", "hi");
  EXPECT_THAT(sent(), IsEmpty());
  EXPECT_EQ(last(status), "* Remote: stack exceeded! command halted!");
}

TEST_F(DefinitionsTest, GroupsCommentsAndBlocks) {
  fill(szfr, {"9:bob"});
  fill(szevs,
       {"; a comment", "rem 9:ON TEXT:*:#:/raw comment", "#g disabled",
        "5:ON TEXT:*:#:/raw grouped", "#g end", "#h start", "2:ON TEXT:*:#:{", "  /raw block $nick",
        "  /raw 9:ON TEXT:*:#:/raw inside", "}", "#h end", "1:ON TEXT:*:#:/raw plain"});
  says("bob", "hi");
  // Nothing in a disabled group, nothing inside a block, no comment is read
  // as a definition; the block runs its lines.
  EXPECT_THAT(sent(), ElementsAre("block bob", "9:ON TEXT:*:#:/raw inside"));

  typed("/enable g");
  EXPECT_EQ(szevs.front().text, "; a comment");
  EXPECT_EQ(std::next(szevs.begin(), 2)->text, "#g start");
  EXPECT_TRUE(remoteChanged);
  EXPECT_EQ(last(status), "*** Groups enabled");
  says("bob", "hi");
  EXPECT_THAT(sent(), ElementsAre("grouped"));

  typed("/disable #G #h");
  EXPECT_EQ(last(status), "*** Groups disabled");
  says("bob", "hi");
  EXPECT_THAT(sent(), ElementsAre("plain"));
  typed("/disable #g");
  EXPECT_EQ(last(status), "*** No matching groups found");

  // A stray closing brace does not swallow what follows it.
  fill(szevs, {"}", "1:ON TEXT:*:#:{ /raw first", "/raw second", "}"});
  says("bob", "hi");
  EXPECT_THAT(sent(), ElementsAre("first", "second"));
}

TEST_F(DefinitionsTest, GroupsListsTheHeaders) {
  fill(szcoms, {"#Away start", "1:PING:/raw p", "#away end", "#off disabled", "#off end"});
  fill(szevs, {"#ev disabled", "#ev end"});
  szraw.freelines();
  clearStatus();
  typed("/groups");
  EXPECT_THAT(text(status), ElementsAre("* In Commands:", " #away start", " #off disabled",
                                        "* In Events:", " #ev disabled", "* In Raw:", " [none]"));
  clearStatus();
  typed("/groups -e");
  EXPECT_THAT(text(status), ElementsAre("* Enabled Commands:", " #away", "* Enabled Events:",
                                        " [none]", "* Enabled Raw:", " [none]"));
  clearStatus();
  typed("/groups -d");
  EXPECT_THAT(text(status), ElementsAre("* Disabled Commands:", " #off", "* Disabled Events:",
                                        " #ev", "* Disabled Raw:", " [none]"));
}

TEST_F(DefinitionsTest, RawDefinitionsTakeTheFirstMatch) {
  fill(szraw, {"322:*#other*:/raw other $parms", "*:*:/raw any $parms", "322:*:/raw never"});
  line(":irc.test 322 me #x 5 :a topic");
  line(":irc.test 322 me #other 2 :b");
  EXPECT_THAT(sent(), ElementsAre("any me #x 5 a topic", "other me #other 2 b"));
  // A halting raw definition keeps the reply from being shown.
  fill(szraw, {"%num:*:!", "391:*:/raw shown"});
  fill(szvars, {"%num 391"});
  clearStatus();
  line(":irc.test 391 me irc.test :Saturday");
  EXPECT_THAT(text(status), IsEmpty());
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(DefinitionsTest, CtcpDefinitionsMatchTheRequestByItsWords) {
  fill(szcoms, {"1:PING:/raw pinged $parms", "1:DCC CHAT:/raw chat $parm3", "1:%word:/raw var"});
  fill(szvars, {"%word HELLO"});
  struct Case {
    const char* request;
    Lines sent;
  };
  const Case cases[] = {
      {"PING 123", {"pinged PING 123"}},    {"ping", {"pinged ping"}}, {"PINGX", {}},
      {"DCC CHAT chat 1 2", {"chat chat"}}, {"DCC SEND x", {}},        {"hello there", {"var"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    raise(c.request, {"bob", "PRIVMSG", "me", std::string("\x01") + c.request + "\x01"},
          EventKind::Ctcp);
    EXPECT_EQ(sent(), c.sent);
  }
}

TEST_F(DefinitionsTest, TheSwitchCommands) {
  struct Case {
    const char* typed;
    const char* shown;
    int lfc, lfe, lfr;
  };
  opt.lfc = opt.lfe = opt.lfr = 0;
  const Case cases[] = {
      {"/remote on", "*** Remote is ON (Commands,Events,Raw)", 1, 1, 1},
      {"/remote off", "*** Remote is OFF", 0, 0, 0},
      {"/commands on", "*** Commands are ON", 1, 0, 0},
      {"/remote", "*** Remote is ON (Commands)", 1, 0, 0},
      {"/events ON", "*** Events are ON", 1, 1, 0},
      {"/remote", "*** Remote is ON (Commands,Events)", 1, 1, 0},
      {"/events", "*** Events are ON", 1, 1, 0},
      {"/events maybe", "*** Events are OFF", 1, 0, 0},
      {"/commands off", "*** Commands are OFF", 0, 0, 0},
      {"/remote yes", "*** Remote is OFF", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    typed(c.typed);
    EXPECT_EQ(last(status), c.shown);
    EXPECT_EQ(opt.lfc, c.lfc);
    EXPECT_EQ(opt.lfe, c.lfe);
    EXPECT_EQ(opt.lfr, c.lfr);
  }
  clearStatus();
  typed("/.remote on");
  EXPECT_THAT(text(status), IsEmpty());
  EXPECT_EQ(opt.lfr, 1);
}

TEST_F(DefinitionsTest, TheEditorShowsAndStoresTheLists) {
  fill(szevs,
       {"1:ON TEXT:*:#:{", "  /raw a", "if (1) {", "/raw b", "}", "}", "1:ON JOIN:#:/raw c"});
  EXPECT_EQ(remoteeditortext(RemoteList::Events),
            "1:ON TEXT:*:#:{\n  /raw a\n  if (1) {\n    /raw b\n  }\n}\n1:ON JOIN:#:/raw c");

  ASSERT_TRUE(remoteeditorstore(
      RemoteList::Raw, "  1:*:/raw x\r\n\n   \n" + std::string(700, 'y') + "\n*:*:/raw z"));
  ASSERT_EQ(szraw.size(), 3u);
  EXPECT_EQ(szraw.front().text, "  1:*:/raw x");
  EXPECT_EQ(std::next(szraw.begin())->text, std::string(650, 'y'));
  EXPECT_EQ(szraw.back().text, "*:*:/raw z");
  EXPECT_TRUE(remoteChanged);

  // OK writes every remote section; Cancel reads them back and restores the
  // switches.
  efile = rfile = cfile = ufile = vfile = path("remote.ini");
  ASSERT_TRUE(remoteeditorsave());
  EXPECT_FALSE(remoteChanged);
  const RemoteSwitches before = remoteswitches();
  ASSERT_TRUE(remoteeditorstore(RemoteList::Raw, "2:*:/raw changed"));
  *remotelistswitch(RemoteList::Raw) = 0;
  setremotedefaultlevel(5000);
  EXPECT_EQ(opt.rdl, 999);
  remoteeditorcancel(before);
  EXPECT_EQ(szraw.size(), 3u);
  EXPECT_EQ(szraw.front().text, "  1:*:/raw x");
  EXPECT_EQ(opt.lfr, 1);
  EXPECT_EQ(opt.rdl, 1);
  EXPECT_EQ(remotelistswitch(RemoteList::Users), nullptr);
}

TEST_F(DefinitionsTest, TheEditorLoadsAndSavesAListElsewhere) {
  efile = path("remote.ini");
  fill(szevs, {"1:ON JOIN:#:/raw hello"});
  ASSERT_TRUE(saveremotefile(RemoteList::Events, path("other.ini")));
  EXPECT_EQ(efile, path("other.ini"));
  EXPECT_NE(readFile("other.ini").find("1:ON JOIN:#:/raw hello"), std::string::npos);
  EXPECT_EQ(remotesavetitle(RemoteList::Events), "Quib Save Events to...");
  EXPECT_EQ(remoteloadtitle(RemoteList::Variables), "Quib Load Variables from...");

  writeFile("more.ini", "[Events]\nn0=1:ON PART:#:/raw bye\n");
  szevs.freelines();
  ASSERT_TRUE(loadremotefile(RemoteList::Events, path("more.ini")));
  EXPECT_EQ(efile, path("more.ini"));
  ASSERT_EQ(szevs.size(), 1u);
  EXPECT_EQ(szevs.front().text, "1:ON PART:#:/raw bye");
  // A file that is not there changes nothing.
  EXPECT_FALSE(loadremotefile(RemoteList::Events, path("missing.ini")));
  EXPECT_EQ(efile, path("more.ini"));
  EXPECT_EQ(szevs.size(), 1u);
}

}  // namespace
}  // namespace quib::test
