// The command table: which name reaches which command, the commands whose
// subsystems come later, and unknown commands going to the server.
#include <gtest/gtest.h>

#include <filesystem>

#include "script/commandfixture.h"

namespace quib::test {
namespace {

TEST(CommandTable, NamesMatchWholeAndIgnoringCase) {
  struct Match {
    const char* typed;
    const char* entry;  // null: unknown
  };
  const Match matches[] = {
      {"msg", "msg"},
      {"MSG", "msg"},
      {"Query", "query"},
      {"me", "me"},
      {"m", nullptr},
      {"msgs", nullptr},
      {"part", "part"},
      {"partall", "partall"},
      {"parta", nullptr},
      {"clear", "clear"},
      {"clearall", "clearall"},
      {"timer", "timer"},
      {"timer3", "timer"},
      {"TIMERS", "timer"},
      {"timestamp", "timestamp"},
      {"time", nullptr},
      {"titlebar", "titlebar"},
      {"write", "write"},
      {"writeini", "writeini"},
      {"kick", nullptr},
      {"topic", nullptr},
      {"mode", nullptr},
      {"invite", nullptr},
      {"whois", nullptr},
      {"version", nullptr},
      {"xyz", nullptr},
      {"1abc", nullptr},
      {"", nullptr},
      {"?", nullptr},
  };
  for (const Match& m : matches) {
    SCOPED_TRACE(m.typed);
    const CommandEntry* entry = findcommand(m.typed);
    if (!m.entry) {
      EXPECT_EQ(entry, nullptr) << entry->name;
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_STREQ(entry->name, m.entry);
    }
  }
}

TEST(CommandTable, PairsShareTheirHandler) {
  const char* const pairs[][2] = {
      {"action", "me"},    {"ame", "amsg"},  {"leave", "part"},      {"msg", "query"},
      {"omsg", "onotice"}, {"quote", "raw"}, {"globops", "wallops"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair[0]);
    ASSERT_NE(findcommand(pair[0])->handler, nullptr);
    EXPECT_EQ(findcommand(pair[0])->handler, findcommand(pair[1])->handler);
  }
}

using CommandTableTest = CommandTest;

// Names of commands whose subsystems come later stay commands: they are
// refused in so many words and never reach the server as raw lines.
TEST_F(CommandTableTest, LaterCommandsAreNotAvailableYet) {
  const char* const lines[] = {
      "/beep 3",        "/echo hello", "/Echo -s hi",     "/load -a x.ini", "/save -a x.ini",
      "/timer1 1 1 /x", "/timers off", "/dcc send bob x", "/set %x 1",      "/writeini a b c d",
      "/auser 10 bob",  "/ignore bob", "/notify bob",     "/flood",         "/url",
      "/help",          "/remote on",  "/dns bob",        "/fserve a 1 /",  "/sound x.wav",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    std::string name = std::string(line).substr(1, std::string(line).find(' ') - 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Each of these is matched; those whose subsystem exists by now run.
    const CommandEntry* entry = findcommand(name);
    ASSERT_NE(entry, nullptr);
    if (entry->handler) continue;
    clearAll();
    EXPECT_EQ(run(line, a->handle), 0);
    EXPECT_EQ(shown(a->handle), (std::vector<Shown>{{"* /" + name + ": not available yet", 3}}));
    EXPECT_EQ(sent(), Lines{});
  }
  // Without a window of its own the answer goes to the status window.
  for (const char* name : {"fserve", "dde", "ddeserver", "finger", "speak"}) {
    if (findcommand(name)->handler) continue;
    clearAll();
    run(std::string("/") + name + " x", 0);
    EXPECT_EQ(shown(status),
              (std::vector<Shown>{{std::string("* /") + name + ": not available yet", 3}}));
    break;
  }
}

TEST_F(CommandTableTest, UnknownCommandsGoToTheServer) {
  struct Raw {
    const char* line;
    const char* sent;
  };
  const Raw raws[] = {
      {"/whois bob", "WHOIS bob"},
      {"/motd", "MOTD "},
      {"/Lusers a b c", "LUSERS a :b c"},
      {"/kick #a bob go away", "KICK #a bob :go away"},
      {"/kick #a bob", "KICK #a bob"},
      {"/kill bob bye now", "KILL bob :bye now"},
      {"/privmsg bob hi there", "PRIVMSG bob :hi there"},
      {"/mode #a +ooo a b c d e f", "MODE #a +ooo a b c :d e f"},
      {"/connect irc.x.org 6667 hub.x.org", "CONNECT irc.x.org 6667 :hub.x.org"},
      {"/user u h s real name", "USER u h s :real name"},
      {"/oper name pass", "OPER name pass"},
      {"/version", "VERSION "},
      {"/ison a b c", "ISON a b c"},
      {"/.names #a", "NAMES #a"},
  };
  for (const Raw& r : raws) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(run(r.line, a->handle), 1);
    EXPECT_EQ(sent(), Lines{r.sent});
  }
  Connected = false;
  clearAll();
  EXPECT_EQ(run("/whois bob", a->handle), 0);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"*** Not connected to server", 1}}));
}

TEST_F(CommandTableTest, HelpFileIsShownNotSent) {
  writeFile("motd.hlp", "Motd\r\nShows the message of the day.\r\nSee also: lusers\r\n/quit now\n");
  clearAll();
  EXPECT_EQ(run("/motd", a->handle), 1);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(text(a->handle),
            (Lines{"Motd", "Shows the message of the day.", "See also: lusers", "/quit now"}));
  // A keyword starts at the first line that holds it; a line of the file is
  // only text, never a command.
  clearAll();
  EXPECT_EQ(run("/motd LUSERS", a->handle), 1);
  EXPECT_EQ(text(a->handle), (Lines{"See also: lusers", "/quit now"}));
  EXPECT_EQ(sent(), Lines{});
  EXPECT_FALSE(SentQuit);
  // Without a connection the help is still there.
  Connected = false;
  clearAll();
  EXPECT_EQ(run("/motd", a->handle), 1);
  EXPECT_EQ(text(a->handle).size(), 4u);
}

// Only a plain name is looked up in the program folder: a name with a folder
// part or a way out of the folder could show any file on the machine.
TEST_F(CommandTableTest, HelpFileNamesStayInTheProgramFolder) {
  std::filesystem::create_directories(home / "prog" / "sub");
  szPATH = (home / "prog").string() + "/";
  writeFile("secret.hlp", "secret\n");
  writeFile("prog/sub/inner.hlp", "inner\n");
  writeFile("prog/a..b.hlp", "dots\n");
  const struct {
    const char* line;
    const char* sent;
  } names[] = {
      // The "." after the command character makes it quiet: "./secret".
      {"/../secret", "./SECRET "},
      {"/sub/inner", "SUB/INNER "},
      {"/sub/../../secret", "SUB/../../SECRET "},
      {"/sub\\inner", "SUB\\INNER "},
      {"/a..b", "A..B "},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.line);
    clearAll();
    run(n.line, a->handle);
    EXPECT_TRUE(text(a->handle).empty());
    EXPECT_EQ(sent(), Lines{n.sent});
  }
}

}  // namespace
}  // namespace quib::test
