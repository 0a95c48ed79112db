// Playback on the frame's clock: lines paced at the request's delay, sent
// as text (never evaluated) unless they are commands, cut at CR, LF and NUL;
// the one-line, random and section requests; pausing, and the server's
// refusals.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "app/framenumbers.h"
#include "script/clientfixture.h"
#include "support/frameclock.h"

namespace quib::test {
namespace {

class Playback : public ClientTest {
 protected:
  // What the server got at each moment of the clock, stepping by step ms.
  std::vector<std::pair<long long, std::string>> sentOver(long long ms, long long step = 50) {
    std::vector<std::pair<long long, std::string>> out;
    for (long long t = 0; t < ms; t += step) {
      clock.advance(step);
      for (const std::string& l : sent()) out.emplace_back(clock.now(), l);
    }
    return out;
  }
  Lines sentLines(long long ms) {
    Lines out;
    for (auto& [at, l] : sentOver(ms, 1000)) out.push_back(l);
    return out;
  }

  FrameClock clock{win};
};

TEST_F(Playback, SendsOneLinePerDelayWithGapsForEmptyLinesThenCompletes) {
  writeFile("notes.txt", "one\n\nthree\n");
  run("/play #a notes.txt 250", a->handle);
  sent();
  using Sent = std::vector<std::pair<long long, std::string>>;
  EXPECT_EQ(sentOver(1500), (Sent{{250, "PRIVMSG #a :one"}, {750, "PRIVMSG #a :three"}}));
  EXPECT_EQ(last(a->handle), fmt::format("* Playback of {}notes.txt complete", szPATH));
  EXPECT_TRUE(plf.empty());
  EXPECT_FALSE(win.timers.contains(timer::Playback));
}

struct SentCase {
  const char* name;
  std::string file;
  const char* command;  // typed in #a
  Lines sent;
};

class PlaybackSends : public Playback, public ::testing::WithParamInterface<SentCase> {};

TEST_P(PlaybackSends, SendsTheFileAsText) {
  const SentCase& c = GetParam();
  writeFile("f.txt", c.file);
  run(c.command, a->handle);
  sent();
  EXPECT_EQ(sentLines(6000), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlaybackSends,
    ::testing::Values(
        SentCase{"NeverEvaluated",
                 "hi $me | /quit %x\n/part #a\n",
                 "/play #a f.txt",
                 {"PRIVMSG #a :hi $me | /quit %x", "PRIVMSG #a :/part #a"}},
        // Without a window for the target, the lines go as messages to it.
        SentCase{"ToANickWithoutWindow",
                 "hi $me | x\n",
                 "/play carl f.txt",
                 {"PRIVMSG carl :hi $me | x"}},
        SentCase{"CommandsAreRun", "/msg carl hi $me\n", "/play -c carl f.txt",
                 {"PRIVMSG carl :hi me"}},
        SentCase{"CutAtCarriageReturnAndNul",
                 std::string("a\rb\nc\0d\n\r\ne", 11),
                 "/play #a f.txt",
                 {"PRIVMSG #a :a", "PRIVMSG #a :c", "PRIVMSG #a :e"}},
        SentCase{"GivenLine", "one\ntwo\nthree\n", "/play -l3 #a f.txt", {"PRIVMSG #a :three"}},
        SentCase{"GivenLineBeyondTheEnd", "one\n", "/play -l3 #a f.txt", {}},
        SentCase{"Section",
                 "[a]\nfirst\n[intro]\nhello\n\nthere\n[b]\nlater\n",
                 "/play -tintro #a f.txt",
                 {"PRIVMSG #a :hello", "PRIVMSG #a :there"}}),
    [](const auto& each) { return std::string(each.param.name); });

TEST_F(Playback, ALongLineIsCutAndTheNextLineFollows) {
  writeFile("long.txt", std::string(100 * 1024, 'x') + "\nnext\n");
  run("/play #a long.txt", a->handle);
  sent();
  const Lines first = sentLines(1000);
  std::string text;
  for (const std::string& l : first) {
    ASSERT_TRUE(l.starts_with("PRIVMSG #a :")) << l.size();
    text += l.substr(12);
  }
  // The evaluator keeps a line list text of it.
  EXPECT_EQ(text, std::string(kLineTextMax, 'x'));
  EXPECT_EQ(sentLines(1000), Lines{"PRIVMSG #a :next"});
}

TEST_F(Playback, ARandomLineComesFromTheCountedLines) {
  std::string file = "12\n";
  for (int i = 1; i <= 20; ++i) file += fmt::format("line{}\n", i);
  writeFile("quotes.txt", file);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    run("/play -r #a quotes.txt", a->handle);
    const Lines got = sentLines(1000);
    ASSERT_EQ(got.size(), 1u);
    seen.insert(got[0]);
  }
  for (const std::string& l : seen) {
    const int n = std::stoi(l.substr(std::string("PRIVMSG #a :line").size()));
    EXPECT_TRUE(n >= 1 && n <= 12) << l;
  }
  EXPECT_GT(seen.size(), 3u);
}

TEST_F(Playback, APreemptingRequestPausesTheOneThatPlaysAndItResumes) {
  writeFile("a.txt", "a1\na2\n");
  writeFile("b.txt", "b1\n");
  run("/play #a a.txt", a->handle);
  EXPECT_EQ(sentLines(1000), Lines{"PRIVMSG #a :a1"});
  run("/play -p #b b.txt", a->handle);
  EXPECT_EQ(sentLines(4000), (Lines{"PRIVMSG #b :b1", "PRIVMSG #a :a2"}));
  const Lines shown = text(a);
  ASSERT_GE(shown.size(), 6u);
  const Lines tail(shown.end() - 6, shown.end());
  EXPECT_EQ(tail, (Lines{"* Pausing current play request...",
                         fmt::format("* Playing {}b.txt to #b with 1000ms delay", szPATH),
                         fmt::format("* Playback of {}b.txt complete", szPATH),
                         fmt::format("* Resuming {}a.txt to #a with 1000ms delay", szPATH),
                         "<me> a2", fmt::format("* Playback of {}a.txt complete", szPATH)}));
}

TEST_F(Playback, ARefusedTargetDropsItsRequests) {
  writeFile("x.txt", "x1\nx2\n");
  run("/play carl x.txt", a->handle);
  run("/play dave x.txt", a->handle);
  run("/play carl x.txt", a->handle);
  run("/play erin x.txt", a->handle);
  clearAll();
  line(":irc.test 401 me carl :No such nick/channel");
  // The playing one stops with its message, the waiting one for carl goes
  // silently, and dave's starts.
  EXPECT_EQ(text(a), (Lines{fmt::format("* Playback of {}x.txt stopped", szPATH),
                            fmt::format("* Playing {}x.txt to dave with 1000ms delay", szPATH)}));
  EXPECT_EQ(sentLines(5000), (Lines{"PRIVMSG dave :x1", "PRIVMSG dave :x2", "PRIVMSG erin :x1",
                                    "PRIVMSG erin :x2"}));
}

TEST_F(Playback, FilesThatCannotBePlayedAreReportedAndSkipped) {
  writeFile("h.txt", "[other]\nx\n");
  writeFile("ok.txt", "fine\n");
  run("/play #a missing.txt", a->handle);
  EXPECT_EQ(last(a->handle), fmt::format("* Play unable to access {}missing.txt", szPATH));
  run("/play -tintro #a h.txt", a->handle);
  EXPECT_EQ(last(a->handle),
            fmt::format("* Requested topic [intro] not found in {}h.txt", szPATH));
  EXPECT_TRUE(plf.empty());
  run("/play #a ok.txt", a->handle);
  EXPECT_EQ(sentLines(1000), Lines{"PRIVMSG #a :fine"});
}

TEST_F(Playback, AnEmptyFileAndAFolderEndAtOnce) {
  writeFile("empty.txt", "");
  run("/play #a empty.txt", a->handle);
  EXPECT_EQ(sentLines(1000), Lines{});
  EXPECT_EQ(last(a->handle), fmt::format("* Playback of {}empty.txt complete", szPATH));
  run("/play #a " + szPATH, a->handle);
  EXPECT_EQ(sentLines(2000), Lines{});
  EXPECT_TRUE(plf.empty());
}

}  // namespace
}  // namespace quib::test
