// $read and $readini: which line each switch picks, what is evaluated and
// what runs after, and the files they refuse without waiting on them.
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "script/evalfixture.h"

namespace quib::test {
namespace {

struct ReadCase {
  const char* line;  // run in #a as "t " followed by this
  Lines sent;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.line;
}

class ReadTable : public EvalTest, public ::testing::WithParamInterface<ReadCase> {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    writeFile("f.txt", "3\none\ntwo $me\nthree\n\nfive words here\n");
    writeFile("plain.txt", "joe hello there\r\n\r\nJOEY x\nlast line\nnoend");
    writeFile("bar.txt", "a | t b | t c\n");
    writeFile("blankfirst.txt", "\n\nonly\n");
    writeFile("long.txt", std::string(1500, 'x') + "\nafter\n");
    writeFile("x.ini", "[s]\nk=hello $me\nempty=\nbar=v | t w\n");
  }
};

TEST_P(ReadTable, Sends) {
  const ReadCase& c = GetParam();
  clearAll();
  EXPECT_EQ(script({std::string("t ") + c.line}, a->handle), 1);
  EXPECT_EQ(sent(), c.sent);
  EXPECT_EQ(shownIn("#a"), std::vector<Shown>{});
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ReadTable,
    ::testing::Values(
        // The header line "3" is skipped; lines count from the one after it.
        ReadCase{"$read -l1 f.txt", {"T one"}}, ReadCase{"$read -l2 f.txt", {"T two me"}},
        ReadCase{"$read -nl2 f.txt", {"T two $me"}}, ReadCase{"$read -L4 f.txt x", {"T x"}},
        ReadCase{"$read -l5 f.txt", {"T five words here"}},
        ReadCase{"$read -l9 f.txt end", {"T end"}},
        ReadCase{"$read -stwo f.txt", {"T me"}}, ReadCase{"$read -nstwo f.txt", {"T $me"}},
        ReadCase{"$read -sTHREE f.txt", {"T three"}}, ReadCase{"$read -sthr f.txt", {"T "}},
        // A search passes CR LF line ends and never matches a last line
        // that has none.
        ReadCase{"$read -sjoe plain.txt", {"T hello there"}},
        ReadCase{"$read -sjoey plain.txt", {"T x"}}, ReadCase{"$read -snoend plain.txt", {"T "}},
        ReadCase{"$read -l2 plain.txt", {"T "}}, ReadCase{"$read -l5 plain.txt", {"T noend"}},
        // An empty first line is a header of 0: the first non-empty line.
        ReadCase{"$read blankfirst.txt", {"T only"}},
        ReadCase{"$read -n blankfirst.txt", {"T only"}},
        // A long line counts as pieces of 699 characters.
        ReadCase{"$read -l3 long.txt $read -l4 long.txt", {"T " + std::string(102, 'x') + " after"}},
        // The words of the file and the name may come from identifiers.
        ReadCase{"$read -l1 $left(5,f.txt)", {"T one"}},
        ReadCase{"[ $read -l1 f.txt ] $+ s", {"T ones"}},
        // Further " | " parts run as commands of their own afterwards.
        ReadCase{"$read -l1 bar.txt", {"T a", "T b", "T c"}},
        ReadCase{"$read -nl1 bar.txt", {"T a | t b | t c"}}));

INSTANTIATE_TEST_SUITE_P(
    Ini, ReadTable,
    ::testing::Values(ReadCase{"$readini x.ini s k", {"T hello me"}},
                      ReadCase{"$readini x.ini S K tail", {"T hello me tail"}},
                      ReadCase{"$readini x.ini s empty", {"T "}},
                      ReadCase{"$readini none.ini s k $readini x.ini t k", {"T "}},
                      ReadCase{"$readini x.ini s bar", {"T v", "T w"}},
                      ReadCase{"$readini -n x.ini s bar", {"T v | t w"}},
                      ReadCase{"$readini -N x.ini s k", {"T hello $me"}}));

TEST_F(EvalTest, ReadValueTakesPartInConditions) {
  writeFile("f.txt", "one\n");
  clearAll();
  EXPECT_EQ(script({"if ($read -l1 f.txt == one) t yes", "else t no"}, a->handle), 1);
  EXPECT_EQ(sent(), (Lines{"T yes"}));
}

// A random line is one of the lines the header counts, or one of the
// non-empty lines; over many picks every one of them comes up.
TEST_F(EvalTest, RandomLineComesFromTheCountedLines) {
  writeFile("counted.txt", "2\nfirst\nsecond\nthird\n");
  writeFile("uncounted.txt", "alpha\n\nbeta\n\ngamma");
  for (const auto& [file, expected] :
       std::vector<std::pair<std::string, std::set<std::string>>>{
           {"counted.txt", {"T first", "T second"}},
           {"uncounted.txt", {"T alpha", "T beta", "T gamma"}}}) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(script({"t $read " + file}, a->handle), 1);
      for (const std::string& line : sent()) seen.insert(line);
    }
    EXPECT_EQ(seen, expected) << file;
  }
}

struct Refused {
  const char* line;
  const char* message;  // in #a; none: the command stops silently
};

void PrintTo(const Refused& c, std::ostream* os) {
  *os << c.line;
}

class ReadRefusals : public EvalTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(ReadRefusals, StopTheList) {
  const Refused& c = GetParam();
  writeFile("f.txt", "one\n");
  writeFile("self.txt", "$read -l1 self.txt\n");
  writeFile("grows.txt", "a $read -l1 grows.txt\n");
  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  clearAll();
  EXPECT_EQ(script({std::string("t ") + c.line, "t after"}, a->handle), 0);
  EXPECT_EQ(sent(), Lines{});
  const std::vector<Shown> expected =
      c.message ? std::vector<Shown>{{c.message, 1}} : std::vector<Shown>{};
  EXPECT_EQ(shownIn("#a"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Read, ReadRefusals,
    ::testing::Values(Refused{"$read", "* $read: insufficient parameters"},
                      Refused{"$read -l1", "* $read: insufficient parameters"},
                      Refused{"$read -x f.txt", "* $read: invalid switch \"-x\""},
                      Refused{"$read -nn f.txt", "* $read: invalid switch \"-nn\""},
                      Refused{"$read $left(0,f.txt)", "* $read: no filename specified"},
                      Refused{"$read none.txt", "* $read: error opening file none.txt"},
                      Refused{"$read folder", "* $read: error opening file folder"},
                      Refused{"$read -l1 fifo", "* $read: error opening file fifo"},
                      Refused{"$$read -l9 f.txt", nullptr},
                      Refused{"$read -l1 self.txt", "* $read: too many nested reads"},
                      Refused{"$read -l1 grows.txt", "* $read: too many nested reads"},
                      Refused{"$readini x.ini s", "* $readini: insufficient parameters"},
                      Refused{"$readini x.ini $left(0,s) k", "* $readini: insufficient parameters"}));

// A file of 1 GiB is read piece by piece: a line near its start comes at
// once, and a random pick walks it without holding it.
TEST_F(EvalTest, ReadsAHugeFileInPieces) {
  const std::string big = path("big.txt");
  writeFile("big.txt", "first\n");
  ASSERT_EQ(::truncate(big.c_str(), 1LL << 30), 0);
  clearAll();
  EXPECT_EQ(script({"t $read -l1 big.txt", "t $lines(big.txt) $read -n big.txt"}, a->handle), 1);
  // "first", then 1536111 full pieces of zero bytes and one of 229.
  EXPECT_EQ(sent(), (Lines{"T first", "T 1536113"}));
}

}  // namespace
}  // namespace quib::test
