// CTCP requests from other users: the built-in answers with their exact
// lines, what is shown where, actions, sound requests and the wave folder,
// and requests nothing answers.
#include "remote/ctcp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/frame.h"
#include "net/flood.h"
#include "config/serverentry.h"
#include "irc/linefixture.h"
#include "support/framedriver.h"
#include "support/serverfixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CtcpTest : public LineTest {
 protected:
  void request(const std::string& target, const std::string& text) {
    line(":bob!b@h.net PRIVMSG " + target + " :" + text);
  }
};

TEST_F(CtcpTest, BuiltInRequestsAreAnsweredWithTheirLines) {
  struct Case {
    std::string text;
    Lines replies;
    std::string shown;
  };
  const Case cases[] = {
      {"\x01VERSION\x01",
       {"NOTICE bob :\x01VERSION Quib32 v4.52 IRC Client Vorlund\x01"},
       "[bob VERSION]"},
      {"\x01version\x01",
       {"NOTICE bob :\x01VERSION Quib32 v4.52 IRC Client Vorlund\x01"},
       "[bob VERSION]"},
      {"\x01VERSION x\x01", {}, "[bob VERSION] x"},  // only the word itself
      {"\x01PING 123\x01", {"NOTICE bob :\x01PING 123\x01"}, "[bob PING]"},
      {"\x01ping 123", {"NOTICE bob :\x01PING 123\x01"}, "[bob PING]"},
      {"\x01PING 1 2 3\x01", {"NOTICE bob :\x01PING 1 2 3\x01"}, "[bob PING]"},
      {"\x01PING\x01", {}, "[bob PING]"},  // no blank: no ping
      {"\x01"
       "CLIENTINFO\x01",
       {"NOTICE bob :\x01"
        "CLIENTINFO ACCEPT ACTION CLIENTINFO DCC ECHO FINGER PING RESUME SOUND TIME USERINFO "
        "VERSION\x01"},
       "[bob CLIENTINFO]"},
      {"\x01"
       "ECHO hello there\x01",
       {"NOTICE bob :\x01"
        "ECHO hello there\x01"},
       "[bob ECHO] hello there"},
      // The text is only data: nothing in it is evaluated or run.
      {"\x01"
       "ECHO $me %x | quit\x01",
       {"NOTICE bob :\x01"
        "ECHO $me %x | quit\x01"},
       "[bob ECHO] $me %x | quit"},
      {"\x01"
       "ECHO \x01",
       {},
       "[bob ECHO] "},
      {"\x01TROUT\x01", {"NOTICE bob :\x01TROUT WHOP! THWACK! SLAP!\x01"}, "[bob TROUT]"},
      {"\x01HALIBUT\x01",
       {"NOTICE bob :\x01HALIBUT Greetings to the #new2irc gang! Why? for the halibut ;)\x01"},
       "[bob HALIBUT]"},
      {"\x01TIME now\x01", {}, "[bob TIME] now"},
      {"\x01"
       "FOO bar baz\x01",
       {},
       "[bob FOO] bar baz"},
      // DCC requests go to the DCC side, which refuses an offer pointing at
      // loopback while the server connection is not on loopback.
      {"\x01"
       "DCC CHAT chat 2130706433 5000\x01",
       {},
       "DCC Chat from bob rejected (invalid parameters)"},
  };
  channel("#c", {"me", "bob"});
  for (const Case& c : cases) {
    for (const char* target : {"me", "#c"}) {
      SCOPED_TRACE(c.text + " to " + target);
      clearStatus();
      autoreplies.reset();  // each request as if after a quiet while
      request(target, c.text);
      // Answers go to the sender, also for a request sent to a channel.
      EXPECT_EQ(sent(), c.replies);
      EXPECT_EQ(shown(status), (std::vector<Shown>{{c.shown, kError}}));
    }
  }
  EXPECT_EQ(exists("bob"), nullptr);  // requests open no query window
}

TEST_F(CtcpTest, RequestsWithoutASenderAreShownButNotAnswered) {
  for (const char* prefix : {":", ":!", ":!b@h.net"}) {
    for (const char* said : {"\x01VERSION\x01", "\x01PING 1\x01",
                             "\x01"
                             "ECHO hi\x01"}) {
      SCOPED_TRACE(std::string(prefix) + " " + said);
      clearStatus();
      line(std::string(prefix) + " PRIVMSG me :" + said);
      EXPECT_THAT(sent(), IsEmpty());
      EXPECT_THAT(text(status), ElementsAre(::testing::StartsWith("[")));
    }
  }
}

TEST_F(CtcpTest, TimeFingerAndUserinfoTellTheClockAndTheIdleTime) {
  szUser = "Me Myself";
  szEmail = "me@example.org";
  lastkp = std::time(nullptr) - 42;
  struct Case {
    std::string text, reply, shown;
  };
  const Case cases[] = {
      {"\x01"
       "FINGER\x01",
       "NOTICE bob :\x01"
       "FINGER Me Myself \\(me@example\\.org\\) Idle 4[23] seconds\x01",
       "[bob FINGER]"},
      {"\x01USERINFO\x01",
       "NOTICE bob :\x01USERINFO Me Myself \\(me@example\\.org\\) Idle 4[23] seconds\x01",
       "[bob USERINFO]"},
      {"\x01TIME\x01",
       "NOTICE bob :\x01TIME [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] \\d\\d:\\d\\d:\\d\\d "
       "\\d{4}\x01",
       "[bob TIME]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    clearStatus();
    request("me", c.text);
    const Lines replies = sent();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(std::regex_match(replies[0], std::regex(c.reply))) << replies[0];
    EXPECT_EQ(shown(status), (std::vector<Shown>{{c.shown, kError}}));
  }
  // The finger text follows in brackets when there is one.
  quib::textValues.finger = "gone fishing";
  request("me",
          "\x01"
          "FINGER\x01");
  const Lines replies = sent();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      replies[0], std::regex("NOTICE bob :\x01"
                             "FINGER Me Myself \\(me@example\\.org\\) Idle 4[23] seconds "
                             "\\(gone fishing\\)\x01")))
      << replies[0];
}

TEST_F(CtcpTest, TextSentBackStaysOneFramedLine) {
  const std::string longText(600, 'x');
  request("me",
          "\x01"
          "ECHO " +
              longText + "\x01");
  Lines replies = sent();
  ASSERT_EQ(replies.size(), 1u);
  const std::string frame =
      "NOTICE bob :\x01"
      "ECHO ";
  EXPECT_EQ(replies[0].size(), 510u);
  EXPECT_EQ(replies[0], frame + std::string(510 - frame.size() - 1, 'x') + "\x01");

  // A NUL inside ends the text, and the closing delimiter still follows.
  std::string withNul = ":bob!b@h.net PRIVMSG me :\x01PING 12";
  withNul += '\0';
  withNul += " QUIT\x01";
  line(withNul);
  EXPECT_EQ(sent(), Lines{"NOTICE bob :\x01PING 12\x01"});
}

TEST_F(CtcpTest, ActionsAreShownInTheConversation) {
  WindowRecord* c = channel("#c", {"me", "bob"});
  request("#c",
          "\x01"
          "ACTION waves\x01");
  request("#c",
          "\x01"
          "ACTION waves\x01 and more");
  opt.aap = 0;
  request("#c",
          "\x01"
          "ACTION sighs");
  EXPECT_EQ(shown(c->handle),
            (std::vector<Shown>{
                {"* bob waves", kAction}, {"* bob waves", kAction}, {"* bob sighs", kNormal}}));
  opt.aap = 1;

  // Privately, from someone without a query window: a new one, with the
  // WHOIS asked for; no reply to the request itself.
  opt.woq = 1;
  request("me",
          "\x01"
          "ACTION smiles\x01");
  WindowRecord* q = exists("bob");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->kind, WindowKind::Query);
  EXPECT_EQ(shown(q->handle), (std::vector<Shown>{{"* bob smiles", kAction}}));
  EXPECT_EQ(sent(), Lines{"WHOIS bob"});

  // With the dedicated window, from another nick.
  opt.udmw = 1;
  line(
      ":ann!a@h.net PRIVMSG me :\x01"
      "ACTION nods\x01");
  EXPECT_EQ(exists("ann"), nullptr);
  EXPECT_THAT(text(exists(kMessageWindowName)), ElementsAre("* ann nods"));

  // Time stamps when asked; "ACTION" alone is no action.
  opt.tse = 1;
  request("#c",
          "\x01"
          "ACTION yawns\x01");
  EXPECT_TRUE(std::regex_match(last(c->handle), std::regex(R"(\[\d{1,2}:\d\d\] \* bob yawns)")))
      << last(c->handle);
  clearStatus();
  request("#c",
          "\x01"
          "ACTION\x01");
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"[bob ACTION]", kError}}));
}

class SoundRequestTest : public CtcpTest {
 protected:
  void SetUp() override {
    CtcpTest::SetUp();
    opt.esounds = 1;
    opt.dwse = 1;
    std::filesystem::create_directory(home / "waves");
    szWAVEL = path("waves") + "/";
    writeFile("waves/boing.wav", "RIFF");
    writeFile("outside.wav", "RIFF");
    std::filesystem::create_directory(home / "waves" / "folder.wav");
    chan = channel("#c", {"me", "bob"});
  }
  WindowRecord* chan = nullptr;
};

// Another user names the file: only a plain name in the wave folder is
// played; a path of any kind never reaches outside it.
TEST_F(SoundRequestTest, OnlyPlainNamesInTheWaveFolderArePlayed) {
  struct Case {
    std::string text;
    Lines played;  // names in the wave folder
    std::vector<Shown> shown;
  };
  const Shown plain{"[bob SOUND]", kError};
  const auto missing = [](const std::string& name) {
    return Shown{"*** Requested sound [" + name + "] doesn't exist", kFeedback};
  };
  const Case cases[] = {
      {"\x01SOUND boing.wav\x01", {"boing.wav"}, {plain}},
      {"\x01SOUND boing.wav hello all\x01", {"boing.wav"}, {{"* bob hello all", kAction}}},
      {"\x01SOUND boing.wav", {"boing.wav"}, {plain}},
      {"\x01SOUND BOING.WAV\x01", {}, {missing("BOING.WAV"), plain}},
      {"\x01SOUND missing.wav\x01", {}, {missing("missing.wav"), plain}},
      // Folders in the request are ignored: the name is looked up here.
      {"\x01SOUND sounds/boing.wav\x01", {"boing.wav"}, {plain}},
      {"\x01SOUND C:\\sounds\\boing.wav\x01", {"boing.wav"}, {plain}},
      {"\x01SOUND ../outside.wav\x01", {}, {missing("outside.wav"), plain}},
      {"\x01SOUND " + path("outside.wav") + "\x01", {}, {missing("outside.wav"), plain}},
      {"\x01SOUND ..\\outside.wav\x01", {}, {missing("outside.wav"), plain}},
      // Never a folder, a folder's parent or a name with control bytes.
      {"\x01SOUND folder.wav\x01", {}, {plain}},
      {"\x01SOUND ..\x01", {}, {plain}},
      {"\x01SOUND waves/..\x01", {}, {plain}},
      {"\x01SOUND boing.wav\x02\x01", {}, {plain}},
      // Without a file name nothing is shown.
      {"\x01SOUND \x01", {}, {}},
      {"\x01SOUND sounds/\x01", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    chan->buffer.freelines();
    win.waves.clear();
    request("#c", c.text);
    Lines played;
    for (const std::string& name : c.played) played.push_back(path("waves/" + name));
    EXPECT_EQ(win.waves, played);
    EXPECT_EQ(shown(chan->handle), c.shown);
  }
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(SoundRequestTest, RefusedRequestsAreStillShown) {
  // Sound requests not accepted: nothing is played or looked up.
  opt.esounds = 0;
  request("#c", "\x01SOUND missing.wav listen\x01");
  request("#c", "\x01SOUND \x01");
  // No warning unless asked for.
  opt.esounds = 1;
  opt.dwse = 0;
  request("#c", "\x01SOUND missing.wav\x01");
  EXPECT_THAT(win.waves, IsEmpty());
  EXPECT_EQ(shown(chan->handle),
            (std::vector<Shown>{
                {"* bob listen", kAction}, {"[bob SOUND]", kError}, {"[bob SOUND]", kError}}));
  // "SOUND" with nothing after it is no sound request.
  clearStatus();
  request("#c", "\x01SOUND ");
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"[bob SOUND ]", kError}}));
}

// Against a real ngircd: the program logs on as alice and joins #chan; bob,
// another client on the channel, sends the requests.
class NgircdCtcpTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (!startNgircd()) GTEST_SKIP() << ircd.error();
  }

  int count(const std::string& window, const Shown& line) const {
    const WindowRecord* rec = exists(window);
    if (!rec) return 0;
    int n = 0;
    for (const LineNode& node : rec->buffer)
      n += node.text == line.text && node.value == line.colour;
    return n;
  }
};

TEST_F(NgircdCtcpTest, AnotherClientsRequestsAreAnswered) {
  IrcClient bob;
  ASSERT_TRUE(bob.connect(ircd.port()) && bob.logon("bob"));
  bob.send("JOIN #chan");
  ASSERT_FALSE(bob.waitForText(" 366 bob #chan ").empty());
  ASSERT_TRUE(logOn());

  struct Case {
    std::string target, request;
    std::string window;
    Shown shown;
    std::string reply;  // what bob receives, as a pattern; empty: no reply
  };
  const std::string from = ":alice!~alice@127\\.0\\.0\\.1 NOTICE bob :\x01";
  const Case cases[] = {
      {"alice",
       "\x01VERSION\x01",
       kStatusName,
       {"[bob VERSION]", kError},
       from + "VERSION Quib32 v4\\.52 IRC Client Vorlund\x01"},
      {"alice",
       "\x01PING 1234567890\x01",
       kStatusName,
       {"[bob PING]", kError},
       from + "PING 1234567890\x01"},
      // To the channel: the answer goes to bob alone.
      {"#chan", "\x01PING 42\x01", kStatusName, {"[bob PING]", kError}, from + "PING 42\x01"},
      {"#chan",
       "\x01TIME\x01",
       kStatusName,
       {"[bob TIME]", kError},
       from + "TIME [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] \\d\\d:\\d\\d:\\d\\d \\d{4}\x01"},
      {"#chan",
       "\x01"
       "ACTION waves\x01",
       "#chan",
       {"* bob waves", kAction},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    autoreplies.reset();  // each request as if after a quiet while
    const int before = count(c.window, c.shown);
    bob.send("PRIVMSG " + c.target + " :" + c.request);
    ASSERT_TRUE(runUntil([&] { return count(c.window, c.shown) > before; }));
    if (c.reply.empty()) continue;
    const std::regex pattern(c.reply);
    const std::string got = bob.waitFor(
        [&](const std::string& l) { return l.find(" NOTICE bob :") != std::string::npos; });
    EXPECT_TRUE(std::regex_match(got, pattern)) << got;
  }
  // The action drew no answer: bob's next line from alice is an answer to
  // a later request.
  bob.send("PRIVMSG alice :\x01TROUT\x01");
  ASSERT_TRUE(runUntil([&] { return count(kStatusName, {"[bob TROUT]", kError}) == 1; }));
  EXPECT_EQ(bob.waitFor([](const std::string& l) { return l.find(" NOTICE bob :") != l.npos; }),
            ":alice!~alice@127.0.0.1 NOTICE bob :\x01TROUT WHOP! THWACK! SLAP!\x01");
}

}  // namespace
}  // namespace quib::test
