#include "irc/parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/print.h"
#include "config/settings.h"
#include "irc/membership.h"
#include "irc/nicklist.h"
#include "net/connection.h"
#include "support/fixture.h"
#include "util/text.h"

namespace quib::test {

namespace {

using quib::cutline;

// A fresh record for each line.
ServerLine cutline(std::string_view text) {
  ServerLine line;
  cutline(line, text);
  return line;
}

using Lines = std::vector<std::string>;

class ParserTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    resetNickLists();
    dodebuglogging = false;
    szNickName[0] = "me";
    makeStatus();
  }
  void TearDown() override {
    dodebuglogging = false;
    resetNickLists();
    QuibTest::TearDown();
  }

  // The last logical line of a window, its display pieces joined again.
  static std::string lastMessage(const WindowRecord* rec) {
    std::string text;
    if (rec->buffer.empty()) return text;
    const std::uint64_t line = rec->buffer.back().lineNo;
    for (const LineNode& n : rec->buffer)
      if (n.lineNo == line) text += n.text;
    return text;
  }
};

TEST_F(ParserTest, CutsLinesIntoTokens) {
  struct Case {
    std::string line;
    Lines tokens;
    int trailing;
    std::optional<std::string> address;
  } cases[] = {
      {":nick!user@host PRIVMSG #c :hello there",
       {"nick", "PRIVMSG", "#c", "hello there"},
       3,
       "user@host"},
      {":irc.test FOO a  b", {"irc.test", "FOO", "a", "", "b"}, 0, std::nullopt},
      {":irc.test FOO a :", {"irc.test", "FOO", "a", ""}, 3, std::nullopt},
      {":irc.test FOO :a :b", {"irc.test", "FOO", "a :b"}, 2, std::nullopt},
      {":irc.test FOO a ", {"irc.test", "FOO", "a", ""}, 0, std::nullopt},
      {":a!b!c FOO x", {"a", "FOO", "x"}, 0, "b!c"},
      // Without a prefix nothing is taken for an address.
      {"FOO!x bar :baz qux", {"FOO!x", "bar", "baz qux"}, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    const ServerLine line = cutline(c.line);
    const Tokens& tk = line.tk;
    EXPECT_EQ(tk.items, c.tokens) << c.line;
    EXPECT_EQ(tk.trailing, c.trailing) << c.line;
    EXPECT_EQ(line.userhost, c.address) << c.line;
    EXPECT_TRUE(tk[tk.size()].empty());
    EXPECT_FALSE(tk.has(tk.size()));
  }
  // parseline cuts each line into the record of the last one: it reads as a
  // fresh one, with nothing left of a longer line, its trailing parameter or
  // its address, in either order.
  ServerLine reused;
  for (const bool backwards : {false, true}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[backwards ? std::size(cases) - 1 - i : i];
      cutline(reused, c.line);
      EXPECT_EQ(reused.tk.items, c.tokens) << c.line;
      EXPECT_EQ(reused.tk.trailing, c.trailing) << c.line;
      EXPECT_EQ(reused.userhost, c.address) << c.line;
    }
  }
}

TEST_F(ParserTest, ShowsWhatNoHandlerTakes) {
  struct Case {
    std::string line, shown;
    int colour;
  } cases[] = {
      {":irc.test FOO a b", "irc.test FOO a b", kNormal},
      // A number must read above 0 to be a numeric reply.
      {":irc.test 0abc x", "irc.test 0abc x", kNormal},
      // Only the server's own PING, without a prefix, is answered.
      {":irc.test PING :token", "irc.test PING token", kNormal},
      {"ERROR :Closing link: me[host] (Quit)", "Closing link: me[host] (Quit)", kInfo},
      {"error :closing LINK: gone", "closing LINK: gone", kInfo},
      {"ERROR :Server going down", "ERROR Server going down", kInfo},
      {"NOTICE AUTH :*** Looking up your hostname", "*** Looking up your hostname", kNormal},
  };
  for (const Case& c : cases) {
    parseline(c.line);
    EXPECT_EQ(lastMessage(statusRecord()), c.shown) << c.line;
    EXPECT_EQ(statusRecord()->buffer.back().value, c.colour) << c.line;
  }
}

TEST_F(ParserTest, NumericRepliesGoToTheirHandlerWithTheTrailingIndex) {
  parseline(":irc.server 001 me :Welcome to the net");
  EXPECT_EQ(szCHN, "irc.server");
  EXPECT_EQ(lastMessage(statusRecord()), "Welcome to the net");
}

TEST_F(ParserTest, LinesWithoutACommandShowNothing) {
  for (const std::string& line : Lines{"", ":", ":irc.test", "FOO", "PONG", std::string(1, '\0')})
    parseline(line);
  EXPECT_TRUE(lines(statwin).empty());
}

TEST_F(ParserTest, TokensAreCappedAndTheLastKeepsTheRest) {
  std::string many = ":irc.test FOO";
  for (int i = 0; i < 500; ++i) many += " t";
  const Tokens tk = cutline(many).tk;
  ASSERT_EQ(tk.size(), kMaxTokens);
  EXPECT_EQ(tk[kMaxTokens - 2], "t");
  EXPECT_EQ(tk[kMaxTokens - 1].size(), 2u * (500 - (kMaxTokens - 3)) - 1);
  parseline(many);

  // At most 340 tokens are shown.
  const std::string shown = lastMessage(statusRecord());
  EXPECT_EQ(static_cast<std::size_t>(std::count(shown.begin(), shown.end(), ' ')) + 1,
            kMaxPrintedTokens);

  const std::string blanks(1000, ' ');
  const Tokens cut = cutline(blanks).tk;
  EXPECT_EQ(cut.size(), kMaxTokens);
  EXPECT_EQ(cut[kMaxTokens - 1], std::string(1000 - (kMaxTokens - 1), ' '));
  EXPECT_EQ(cutline(":" + blanks).tk.size(), kMaxTokens);
}

TEST_F(ParserTest, PrintinfoFramesStatusMessagesOnRequest) {
  WindowRecord* status = statusRecord();
  ServerLine line;
  line.currwin = status;
  line.BBlank = true;
  line.msg = "one";
  printinfo(line, -1);
  line.BBlank = true;
  line.ABlank = true;
  line.msg = "two";
  printinfo(line, -1);
  // A notice in the status window is followed by a separator.
  line.tk.items = {"irc.test", "NOTICE", "me", "three"};
  line.ABlank = line.BBlank = false;
  line.msg = "notice:";
  printinfo(line, 3);
  EXPECT_EQ(lines(status->handle), (Lines{"-", "one", "-", "two", "-", "notice: three", "-"}));

  // Separators belong to the status window only.
  WindowRecord* channel = findhwnd(MakeNewWindow("#c"));
  ASSERT_NE(channel, nullptr);
  line.currwin = channel;
  line.ABlank = line.BBlank = true;
  line.msg = "four";
  printinfo(line, -1);
  EXPECT_EQ(lines(channel->handle), Lines{"four"});

  // msg holds at most 750 bytes.
  line.currwin = status;
  line.tk.items = {std::string(500, 'a'), std::string(500, 'b')};
  line.msg.clear();
  printinfo(line, 0);
  EXPECT_EQ(line.msg.size(), kMsgSize);
}

TEST_F(ParserTest, ChannelNamesStartWithAChannelPrefix) {
  struct Case {
    const char* name;
    char prefix;
  } cases[] = {{"#a", '#'}, {"&a", '&'}, {"+a", '+'}, {"!a", 0}, {"a#", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(chanprefix(c.name), c.prefix) << c.name;
}

TEST_F(ParserTest, RawLinesGoToTheDebugLogWhileItIsOn) {
  parseline(":irc.test FOO before");
  dodebuglogging = true;
  parseline(":irc.test FOO a");
  parseline("PING :x y");
  dodebuglogging = false;
  parseline(":irc.test FOO after");
  EXPECT_EQ(readFile("debug.log"), ":irc.test FOO a\nPING :x y\n");
}

// Whatever a server sends, the nick list stays a proper list: ordered, every
// nick once, none empty or overlong.
TEST_F(ParserTest, MalformedLinesLeaveTheNickListSound) {
  parseline(":me!me@my.host JOIN :#c");
  WindowRecord* rec = channelWindow("#c");
  ASSERT_NE(rec, nullptr);
  for (const char* n : {"alice", "bob", "carol"}) user(n, rec, kNickSet, kStatusNormal);
  user("op", rec, kNickSet, kStatusOp);
  const Lines start = {"@op", "alice", "bob", "carol", "me"};
  auto listed = [&] {
    Lines out;
    for (const ChannelNick n : channelNicks(rec)) out.push_back(nickDisplay(n.nick, n.status));
    return out;
  };
  auto sound = [&] {
    int lastGroup = -1;
    std::string lastName;
    for (const ChannelNick n : channelNicks(rec)) {
      if (n.nick.empty() || n.nick.size() >= kMaxListedNick) return false;
      if (user(n.nick, rec, kNickStatus) != n.status) return false;
      const int group = n.status == kStatusOp ? 0 : n.status == kStatusVoice ? 1 : 2;
      if (group < lastGroup) return false;
      if (group == lastGroup && compareIgnoreCase(lastName, n.nick) >= 0) return false;
      lastGroup = group;
      lastName = n.nick;
    }
    return true;
  };
  const std::string longNick(150, 'n');
  const std::string unchanged[] = {
      " ",
      "  ",
      "::",
      ": JOIN",
      ":x JOIN",
      ":x JOIN :",
      ":x PART",
      ":x PART :",
      ":x KICK #c",
      ":x KICK #c  ",
      ":x KICK",
      ":x MODE",
      ":x MODE #c",
      ":op!o@h MODE #c +oooovvvv",
      ":op!o@h MODE #c -o",
      ":op!o@h MODE #c +o-v+b",
      ":op!o@h MODE #c + - +- -+",
      ":x NICK",
      ":x NICK :",
      ":x QUIT",
      ":x TOPIC",
      ":x TOPIC #c",
      ":x KILL",
      ":x KILL :",
      ":x 99999999999999999999 a",
      ":x -5 a",
      ":x +0 a",
      std::string(700, 'x'),
      ":" + std::string(700, 'x'),
      std::string(1000, ' '),
      ":" + std::string(1000, ' '),
      ":a b" + std::string(1000, ' '),
      "JOIN #c",
      "PART #c",
      "KICK #c bob",
      "MODE #c -o op",
      "NICK x",
      "QUIT :x",
      ":" + longNick + "!u@h JOIN #c",
      ":op!o@h MODE #c +o " + longNick,
      ":" + longNick + "!u@h NICK :short",
      ":" + longNick + "!u@h PART #c",
      ":op!o@h KICK #c " + longNick,
      ":" + longNick + "!u@h QUIT :gone",
      ":bob!b@h PRIVMSG #c :" + std::string(700, 'x'),
      ":bob!b@h PRIVMSG #c :\x01\x02\x03\x1f\x7f",
      std::string(":bob!b@h PART #d") + '\0' + " and more",
      ":\x01\x02 MODE #c +v\x01",
  };
  for (const std::string& line : unchanged) {
    parseline(line);
    EXPECT_LE(cutline(line).tk.size(), kMaxTokens);
    EXPECT_EQ(listed(), start) << line.substr(0, 60);
  }

  struct Change {
    std::string line;
    Lines after;
  } changes[] = {
      {":\x01\x02!u@h JOIN #c", {"@op", "\x01\x02", "alice", "bob", "carol", "me"}},
      {":\x01\x02!u@h PART #c", start},
      {":" + std::string(99, 'z') + "!u@h JOIN #c",
       {"@op", "alice", "bob", "carol", "me", std::string(99, 'z')}},
      {":" + std::string(99, 'z') + "!u@h QUIT", start},
      // A nick too long to list leaves the list when it takes that name.
      {":carol!c@h NICK :" + longNick, {"@op", "alice", "bob", "me"}},
      // A BEL without a status after it joins a normal nick.
      {":x!y@h JOIN #c\x07", {"@op", "alice", "bob", "me", "x"}},
      {":x!y@h PART #c", {"@op", "alice", "bob", "me"}},
      {std::string(":dave!d@h JOIN #c") + '\0' + "junk", {"@op", "alice", "bob", "dave", "me"}},
  };
  for (const Change& c : changes) {
    parseline(c.line);
    EXPECT_EQ(listed(), c.after) << c.line.substr(0, 60);
    EXPECT_TRUE(sound()) << c.line.substr(0, 60);
  }
}

}  // namespace

}  // namespace quib::test
