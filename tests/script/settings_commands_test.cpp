// Script files and programs: load and save of each kind of list, remove,
// run, and the text and INI file commands.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "config/lists.h"
#include "config/profile.h"
#include "script/clientfixture.h"

namespace quib::test {
namespace {

class FileCommandTest : public ClientTest {
 protected:
  // Runs the line in #a and answers what #a shows afterwards.
  std::vector<Printed> typed(const std::string& line, int result = 1) {
    clearAll();
    EXPECT_EQ(run(line, a->handle), result) << line;
    return printed();
  }
  std::vector<Printed> says(const std::string& text, int colour = 1) {
    return {{"#a", text, colour}};
  }
};

TEST_F(FileCommandTest, LoadTakesEachKindFromTheNamedFile) {
  writeFile("mine.ini",
            "[Aliases]\nn0=/hi /echo hi\n[Users]\nn0=10:bob\n[Variables]\nn0=%x 1\n"
            "[Commands]\nn0=1:VERSION:/echo v\n[Events]\nn0=1:JOIN:/echo j\n[Raw]\nn0=1:322:/x\n"
            "[mPopup]\nn0=Who:/whois $1\n");
  struct Kind {
    const char* letter;
    const char* name;
    const std::string* file;
    const LineList* list;
    const char* first;
  };
  for (const Kind& k : {Kind{"a", "aliases", &afile, &szals, "/hi /echo hi"},
                        Kind{"p", "popups", &pfile, &szmp, "Who:/whois $1"},
                        Kind{"u", "users", &ufile, &szfr, "10:bob"},
                        Kind{"v", "variables", &vfile, &szvars, "%x 1"},
                        Kind{"c", "commands", &cfile, &szcoms, "1:VERSION:/echo v"},
                        Kind{"E", "events", &efile, &szevs, "1:JOIN:/echo j"},
                        Kind{"rx", "raw", &rfile, &szraw, "1:322:/x"}}) {
    const std::string line = fmt::format("/load -{} mine.ini", k.letter);
    EXPECT_EQ(typed(line), says(fmt::format("*** Loaded {} from {}", k.name, path("mine.ini"))));
    EXPECT_EQ(*k.file, path("mine.ini")) << line;
    EXPECT_EQ(joined(*k.list), k.first) << line;
  }
  // The files chosen are kept for the next start.
  EXPECT_EQ(getProfile("Files", "aliases", "", 700, szINI), path("mine.ini"));
  EXPECT_EQ(getProfile("Files", "raw", "", 700, szINI), path("mine.ini"));
  EXPECT_EQ(typed("/.load -a mine.ini"), std::vector<Printed>{});
}

TEST_F(FileCommandTest, LoadRefusesWhatItCannotRead) {
  afile = path("aliases.ini");
  for (const char* line :
       {"/load", "/load -a", "/load a mine.ini", "/load -x mine.ini", "/load - x"})
    EXPECT_EQ(typed(line, 0), says("* /load: invalid parameters")) << line;
  EXPECT_EQ(typed("/load -a \"my file", 0), says("* /load: invalid filename specified"));
  EXPECT_EQ(typed("/load -a missing.ini", 0),
            says(fmt::format("* /load: unable to open \"{}\"", path("missing.ini"))));
  std::filesystem::create_directory(path("folder.ini"));
  EXPECT_EQ(typed("/load -a folder.ini", 0),
            says(fmt::format("* /load: unable to open \"{}\"", path("folder.ini"))));
  EXPECT_EQ(afile, path("aliases.ini"));
}

TEST_F(FileCommandTest, SaveWritesTheKindAndKeepsTheRestOfTheFile) {
  writeFile("my lists.ini", "[Other]\nkey=kept\n[Aliases]\nn0=/old\n");
  szals.freelines();
  szals.aline("/hi /echo hi", false, 0);
  EXPECT_EQ(typed("/save -a \"my lists.ini\""),
            says(fmt::format("*** Saved aliases to {}", path("my lists.ini"))));
  EXPECT_EQ(afile, path("my lists.ini"));
  EXPECT_EQ(readFile("my lists.ini"), "[Other]\nkey=kept\n\n[Aliases]\nn0=/hi /echo hi\n");

  szfr.freelines();
  szfr.aline("10:bob", false, 0);
  EXPECT_EQ(typed("/.save -u users.ini"), std::vector<Printed>{});
  EXPECT_EQ(readFile("users.ini"), "[Users]\nn0=10:bob\n");
  EXPECT_EQ(getProfile("Files", "users", "", 700, szINI), path("users.ini"));
}

TEST_F(FileCommandTest, SaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
  afile = path("aliases.ini");
  EXPECT_EQ(typed("/save -a /no/such/folder/x.ini", 0),
            says("* /save: Unable to open /no/such/folder/x.ini"));
  EXPECT_EQ(afile, path("aliases.ini"));
  for (const char* line : {"/save", "/save -a", "/save a x.ini", "/save -q x.ini"})
    EXPECT_EQ(typed(line, 0), says("* /save: insufficient parameters")) << line;
  EXPECT_EQ(typed("/save -a \"x.ini", 0), says("* /save: Invalid filename specified"));
}

TEST_F(FileCommandTest, RemoveDeletesFilesOnly) {
  writeFile("old.txt", "x");
  EXPECT_EQ(typed("/remove old.txt"), says(fmt::format("*** Removed {}", path("old.txt"))));
  EXPECT_FALSE(std::filesystem::exists(path("old.txt")));
  EXPECT_EQ(typed("/.remove old.txt"), std::vector<Printed>{});  // already gone: no error
  std::filesystem::create_directory(path("folder"));
  EXPECT_EQ(typed("/remove folder", 0),
            says(fmt::format("* /remove: Unable to remove {}", path("folder"))));
  EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
  EXPECT_EQ(typed("/remove", 0), says("* /remove: No filename specified"));
}

bool appears(const std::string& file) {
  for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(file);
}

TEST_F(FileCommandTest, RunStartsTheProgramWithoutAShellAndLeavesNoChild) {
  // A shell would split this into two commands and make "one".
  EXPECT_EQ(typed(fmt::format("/run touch {}one;touch", szPATH)), std::vector<Printed>{});
  EXPECT_TRUE(appears(path("one;touch")));
  EXPECT_FALSE(std::filesystem::exists(path("one")));
  // The program is nobody's child here, so nothing is left to reap.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  EXPECT_EQ(typed("/run /no/such/program x", 0),
            (std::vector<Printed>{{"", "* /run: Unable to run \"/no/such/program\"", 1}}));
  EXPECT_EQ(typed("/run no-such-program-anywhere", 0),
            (std::vector<Printed>{{"", "* /run: Unable to run \"no-such-program-anywhere\"", 1}}));
  EXPECT_EQ(typed("/run", 0), says("* /run: No filename specified"));
}

struct WriteCase {
  const char* before;  // null: no file
  const char* line;
  const char* after;
  int result = 1;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.line;
}

class WriteTable : public FileCommandTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTable, ChangesTheFile) {
  const WriteCase& c = GetParam();
  if (c.before) writeFile("f.txt", c.before);
  clearAll();
  EXPECT_EQ(run(c.line, a->handle), c.result);
  EXPECT_EQ(readFile("f.txt"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Write, WriteTable,
    ::testing::Values(WriteCase{"a\nb\nc\n", "/write -l2 f.txt new", "a\nnew\nc\n"},
                      WriteCase{"a\nb\nc\n", "/write -il2 f.txt new", "a\nnew\nb\nc\n"},
                      WriteCase{"a\nb\nc\n", "/write -dl2 f.txt", "a\nc\n"},
                      WriteCase{"a\nb\nc\n", "/write -d f.txt", "a\nb\n"},
                      WriteCase{"a\nb\nc\n", "/write -l9 f.txt x", "a\nb\nc\nx\n"},
                      WriteCase{"a\nb\nc\n", "/write -dl9 f.txt", "a\nb\nc\n"},
                      WriteCase{"a\nb\nc\n", "/write -l0 f.txt x", "x\nb\nc\n"},
                      WriteCase{"a\nb\nc\n", "/write -l2 f.txt", "a\n\nc\n"},
                      WriteCase{"a\nb\nc\n", "/write f.txt", "a\nb\nc\n"},
                      WriteCase{"a\nb\nc\n", "/write -i f.txt", "a\nb\nc\n\n"},
                      WriteCase{"a\nb\nc\n", "/write f.txt d e", "a\nb\nc\nd e\n"},
                      WriteCase{"a\nb\nc\n", "/write -c f.txt", ""},
                      WriteCase{"a\nb\nc\n", "/write -c f.txt fresh", "fresh\n"},
                      WriteCase{"joe x\nbob y\nc\n", "/write -sBOB f.txt B z", "joe x\nB z\nc\n"},
                      WriteCase{"joe x\nbob y\nc\n", "/write -isbob f.txt B",
                                "joe x\nB\nbob y\nc\n"},
                      WriteCase{"joe x\nbob y\nc\n", "/write -dsbob f.txt", "joe x\nc\n"},
                      // The search word beats the line number; "bobby" is no "bob".
                      WriteCase{"bobby\nbob\n", "/write -l1sbob f.txt X", "bobby\nX\n"},
                      WriteCase{"a\nb\n", "/write -sq f.txt Q", "a\nb\nQ\n"},
                      // A last line without its line end is never found, nor joined.
                      WriteCase{"a\nbob", "/write -sbob f.txt X", "a\nbob\nX\n"},
                      WriteCase{"a\nb", "/write f.txt c", "a\nb\nc\n"},
                      WriteCase{nullptr, "/write f.txt hi", "hi\n"},
                      WriteCase{nullptr, "/write -l3 f.txt hi", "hi\n"},
                      WriteCase{"a\n", "/write", "a\n", 0},
                      WriteCase{"a\n", "/write -l2", "a\n", 0}));

TEST_F(FileCommandTest, WriteCountsLongLinesInPieces) {
  const std::string longLine(800, 'x');
  writeFile("f.txt", longLine + "\nlast\n");
  run("/write -l2 f.txt new", a->handle);
  EXPECT_EQ(readFile("f.txt"), longLine.substr(0, 699) + "new\nlast\n");
}

TEST_F(FileCommandTest, WriteMessages) {
  EXPECT_EQ(typed("/write", 0), says("* /write: insufficient parameters"));
  std::filesystem::create_directory(path("d"));
  EXPECT_EQ(typed("/write d x", 0), says(fmt::format("* /write: Unable to access {}", path("d"))));
  EXPECT_EQ(typed("/write /no/such/folder/f.txt x", 0),
            says("* /write: Unable to access /no/such/folder/f.txt"));
}

TEST_F(FileCommandTest, IniCommandsChangeTheNamedFile) {
  EXPECT_EQ(typed("/writeini x.ini sec key two words"), std::vector<Printed>{});
  EXPECT_EQ(typed("/writeini x.ini sec other 1"), std::vector<Printed>{});
  EXPECT_EQ(readFile("x.ini"), "[sec]\nkey=two words\nother=1\n");
  EXPECT_EQ(typed("/remini x.ini sec key"), std::vector<Printed>{});
  EXPECT_EQ(readFile("x.ini"), "[sec]\nother=1\n");
  EXPECT_EQ(typed("/remini x.ini sec"), std::vector<Printed>{});
  EXPECT_EQ(readFile("x.ini"), "");
  EXPECT_EQ(typed("/flushini x.ini"), std::vector<Printed>{});

  EXPECT_EQ(typed("/writeini x.ini sec key", 0), says("* /writeini: insufficient parameters"));
  EXPECT_EQ(typed("/remini x.ini", 0), says("* /remini: insufficient parameters"));
  EXPECT_EQ(typed("/flushini", 0), says("* /flushini: insufficient parameters"));
  EXPECT_EQ(typed("/writeini /no/such/folder/x.ini s k v", 0),
            says("* /writeini: unable to write /no/such/folder/x.ini"));
}

}  // namespace
}  // namespace quib::test
