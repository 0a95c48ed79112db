// Line assembly of received bytes: how reads become server lines.
#include "net/linebuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/connection.h"
#include "net/socket.h"

namespace quib {
namespace {

class LineBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LineBuf.clear();
    lineSink = [this](std::string_view line) { lines.emplace_back(line); };
  }
  void TearDown() override {
    Sock = NoSocket;
    resetConnection();
  }

  void feed(const std::string& bytes) { pushchars(bytes.data(), bytes.size()); }

  std::vector<std::string> lines;
};

struct ReadsCase {
  const char* name;
  std::vector<std::string> reads;
  std::vector<std::string> lines;
  std::string pending;  // what waits for the rest of its line
};

const std::string k700(700, 'a');

TEST_F(LineBufferTest, ReadsBecomeLines) {
  using namespace std::string_literals;
  const ReadsCase cases[] = {
      {"one line", {"PING :irc\r\n"}, {"PING :irc"}, ""},
      {"CR and LF in two reads", {"PING :irc\r", "\n"}, {"PING :irc"}, ""},
      {"line end split after CR, next line follows",
       {":a NOTICE x :one\r", "\n:b NOTICE x :two\r\n"},
       {":a NOTICE x :one", ":b NOTICE x :two"},
       ""},
      {"bare LF ends a line", {"a\nb\n"}, {"a", "b"}, ""},
      {"bare CR is dropped", {"ab\rcd\n"}, {"abcd"}, ""},
      {"line without its end waits", {"partial"}, {}, "partial"},
      {"line ends in a later read", {"par", "tial", "\r\n"}, {"partial"}, ""},
      {"empty lines are handed over", {"\r\n\n\r\n"}, {"", "", ""}, ""},
      {"NUL and control bytes are kept", {"a\0b\001c\x7f\n"s}, {"a\0b\001c\x7f"s}, ""},
      {"exactly 700 characters, then the line end", {k700 + "\r\n"}, {k700, ""}, ""},
      {"701 characters", {k700 + "b\r\n"}, {k700, "b"}, ""},
      {"a CR does not count towards 700",
       {std::string(699, 'a') + "\rb\n"},
       {std::string(699, 'a') + "b", ""},
       ""},
      {"a long line across reads",
       {std::string(400, 'a'), std::string(400, 'a')},
       {k700},
       std::string(100, 'a')},
      {"1400 characters without a line end", {k700 + k700}, {k700, k700}, ""},
      {"a tagged line holds its tags beside 700 characters",
       {"@" + std::string(1000, 't') + " " + k700 + "\r\n"},
       {"@" + std::string(1000, 't') + " " + k700},
       ""},
      {"a tagged line across reads, then a whole one",
       {"@" + std::string(800, 't'), " PING :x\r\nPING :y\r\n"},
       {"@" + std::string(800, 't') + " PING :x", "PING :y"},
       ""},
      {"a tagged line is cut at its longest",
       {"@" + std::string(kTaggedLineMax + 9, 't') + "\n"},
       {"@" + std::string(kTaggedLineMax - 1, 't'), std::string(10, 't')},
       ""},
  };
  for (const ReadsCase& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    LineBuf.clear();
    for (const std::string& read : c.reads) feed(read);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(LineBuf, c.pending);
  }
}

TEST_F(LineBufferTest, LinesAfterOneThatEndsTheConnectionAreDropped) {
  // Stands for an open server socket; no call is made on it.
  Sock = 1 << 20;
  lineSink = [this](std::string_view line) {
    lines.emplace_back(line);
    if (line == "ERROR :Closing link") Sock = NoSocket;
  };
  feed("ERROR :Closing link\r\n:irc 001 bob :Welcome\r\npart");
  EXPECT_EQ(lines, std::vector<std::string>{"ERROR :Closing link"});
  EXPECT_EQ(LineBuf, "");
}

}  // namespace
}  // namespace quib
