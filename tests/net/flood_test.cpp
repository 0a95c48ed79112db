// Flood protection: the order of waiting lines, the per-host quota, the
// trim, the check by PING and PONG, and the limit on automatic replies.
#include "net/flood.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/window.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "net/serverpair.h"
#include "support/serverfixture.h"
#include "support/framedriver.h"

namespace quib::test {
namespace {

// Checks how lines caused by other people are held back, ordered, dropped and released, while the
// user's own lines go through. The queue cases put labelled lines into wsln and compare the order
// that remains; the others send through Sendline to a local socket pair or a real ngircd. The
// limits (flood), the current cause (floodsender), the running check (floodpause) and the queue
// are global, so the fixtures reset them around each test. The cause has to be set before a line
// is queued, because quota and place depend on its host.
struct Ignored {
  std::string mask, kinds;
  int seconds;
  bool operator==(const Ignored&) const = default;
};
// Filled by the floodignore hook that SetUp installs. It stands outside the fixture because the
// hook captures nothing; it is emptied before each queue case so that one case's ignores don't
// count for the next.
std::vector<Ignored> ignores;

class FloodTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    flood = FloodLimits{};
    status = makeStatus();
    ignores.clear();
    floodignore = [](std::string_view mask, std::string_view kinds, int seconds) {
      ignores.push_back({std::string(mask), std::string(kinds), seconds});
    };
  }
  void TearDown() override {
    resetConnection();
    flood = FloodLimits{};
    // The hook and the limits outlive the fixture, so both are put back here; otherwise a later
    // test would run with this one's settings.
    floodignore = nullptr;
    server.close();
    QuibTest::TearDown();
  }

  // Queues "PRIVMSG t :label" as caused by sender ("nick!user@host"; "" for
  // a line from the server itself; "own" for the user's own line).
  static void add(const std::string& sender, const std::string& label) {
    const std::string line = "PRIVMSG t :" + label + "\n";
    if (sender == "own") {
      wsln.addOwn(line);
      return;
    }
    // Cleared first, so that a sender without "!" leaves no host at all instead of the one from
    // the call before.
    floodsender = {};
    const std::size_t bang = sender.find('!');
    if (bang != std::string::npos)
      floodsender = {sender.substr(0, bang), sender.substr(bang + 1)};
    AddLineToQueue(line, 1);
  }
  // The labels of the waiting lines, in sending order.
  static std::string order() {
    std::string out;
    for (const std::string& line : wsln.order()) {
      const std::size_t colon = line.find(" :");
      // Cuts out what stands between " :" and the line end. For "PRIVMSG t :a1\n" the size is 14
      // and colon is 9, so 14 - 9 - 3 = 2 characters are taken from position 11: "a1". A line
      // without " :" is kept whole.
      out += (out.empty() ? "" : " ") +
             (colon == std::string::npos ? line : line.substr(colon + 2, line.size() - colon - 3));
    }
    return out;
  }

  Hwnd status = 0;
  ServerPair server;
};

struct QueueCase {
  const char* name;
  FloodLimits limits;
  // Queued from first to last, so a line's position here is its age.
  std::vector<std::pair<std::string, std::string>> adds;  // sender, label
  std::string order;
  std::vector<Ignored> ignores;
};

// Place goes by round, not by age: a host's second line belongs to round two, so c1, queued last,
// still goes before a2. The trim takes from the end of that order: with maxfq 3, a1 b1 a2 c1
// becomes a1 b1 c1 a2, and a2 is lost although c1 came later. With the default limits a host's
// fifth waiting line is refused. Lines without a host take turns too, but aren't refused: s2 stays
// where a2 is dropped.
TEST_F(FloodTest, WaitingLinesKeepRoundsQuotaAndTrim) {
  const std::string A = "a!u@host.a", B = "b!u@host.b", C = "c!u@host.c";
  const QueueCase cases[] = {
      {"a host's lines are one round apart", {}, {{A, "a1"}, {A, "a2"}, {B, "b1"}}, "a1 b1 a2", {}},
      {"a host that keeps talking waits its turn each round",
       {},
       {{A, "a1"}, {B, "b1"}, {A, "a2"}, {B, "b2"}, {A, "a3"}, {C, "c1"}},
       "a1 b1 c1 a2 b2 a3",
       {}},
      {"hosts share their quota and place whatever the nick or case",
       {},
       {{"x!u@HOST.A", "a1"}, {B, "b1"}, {"y!v@host.a", "a2"}},
       "a1 b1 a2",
       {}},
      {"own lines go before those others caused, in their order",
       {},
       {{A, "a1"}, {"own", "me1"}, {B, "b1"}, {"own", "me2"}},
       "me1 me2 a1 b1",
       {}},
      {"lines without a known host have no quota",
       {.maxqm = 1},
       {{"", "s1"}, {"", "s2"}, {A, "a1"}, {A, "a2"}},
       "s1 a1 s2",
       {}},
      {"a host over its quota loses the line",
       {},
       {{A, "a1"}, {A, "a2"}, {A, "a3"}, {A, "a4"}, {A, "a5"}, {B, "b1"}},
       "a1 b1 a2 a3 a4",
       {}},
      {"and is ignored for a while when asked",
       {.fqit = 30},
       {{A, "a1"}, {A, "a2"}, {A, "a3"}, {A, "a4"}, {A, "a5"}},
       "a1 a2 a3 a4",
       {{"*!u@host.a", ",private,channel,notice,ctcp,invite", 30}}},
      {"the trim drops the newest lines others caused",
       {.maxfq = 3},
       {{A, "a1"}, {B, "b1"}, {A, "a2"}, {C, "c1"}},
       "a1 b1 c1",
       {}},
      {"the trim never drops own lines or the head",
       {.maxfq = 2},
       {{A, "a1"}, {"own", "me1"}, {"own", "me2"}, {"own", "me3"}, {B, "b1"}},
       "me1 me2 me3",
       {}},
      {"nor the head line when it is the only one others caused",
       {.maxfq = 0},
       {{A, "a1"}, {B, "b1"}},
       "a1",
       {}},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetFlood();
    ignores.clear();
    flood = c.limits;
    for (const auto& [sender, label] : c.adds) add(sender, label);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(ignores, c.ignores);
  }
}

// With maxfq 1 the JOIN takes the only place, so b1 and c1 are dropped as they come. The raw list
// is compared here, which shows that the JOIN is kept exactly as it was given.
TEST_F(FloodTest, ClassedLinesOtherThanMessagesAreStoredUntaggedAndNeverTrimmed) {
  flood.maxfq = 1;
  floodsender = {"a", "u@host.a"};
  AddLineToQueue("JOIN #new\n", 1);
  add("b!u@host.b", "b1");
  add("c!u@host.c", "c1");
  EXPECT_EQ(wsln.order(), (std::vector<std::string>{"JOIN #new\n"}));
}

// Other users can make the client queue lines of every kind; the list stays
// bounded, and the user's own lines are still all kept.
TEST_F(FloodTest, ThePendingListIsBoundedButKeepsEveryOwnLine) {
  // Far above the 10,000 lines queued below, so the trim plays no part. Every pair comes from a
  // new host, which keeps the quota out of it as well; only kPendingMax is left to stop the
  // growth.
  flood.maxfq = 100000;
  for (int i = 0; i < 5000; ++i) {
    floodsender = {"n" + std::to_string(i), "u@h" + std::to_string(i)};
    AddLineToQueue("WHOIS n" + std::to_string(i) + "\n", 1);
    AddLineToQueue("NOTICE n" + std::to_string(i) + " :x\n", 1);
  }
  EXPECT_EQ(wsln.numlines(), kPendingMax);
  for (int i = 0; i < 100; ++i) wsln.addOwn("PRIVMSG #a :mine\n");
  // Own lines are added on top of a full list: they are neither refused nor counted against the
  // bound.
  EXPECT_EQ(wsln.numlines(), kPendingMax + 100);
}

TEST_F(FloodTest, ATriggerWorthOfBytesStartsACheckThatThePongEnds) {
  ASSERT_TRUE(server.open());
  Connected = true;
  szCHN = "irc.test";
  flood.preventflood = true;
  // The 13 taken off are the 12 characters of "PRIVMSG #a :" and the line end, so the whole line
  // is 150 bytes.
  const std::string first = "PRIVMSG #a :" + std::string(150 - 13, 'x') + "\n";
  const std::string second = "PRIVMSG #a :" + std::string(200 - 13, 'y') + "\n";
  ASSERT_EQ(first.size(), 150u);
  EXPECT_EQ(Sendline(first, 1), 1);
  // 150 bytes pass, but 200 more would go over the default limit: the line is queued (0) and a
  // PING goes out in its place.
  EXPECT_EQ(Sendline(second, 1), 0);
  EXPECT_EQ(server.reads(), first + "PING :irc.test\n");
  EXPECT_EQ(floodpause, 1);
  // While the check runs, lines others caused wait and own lines go.
  floodsender = {"b", "u@host.b"};
  EXPECT_EQ(Sendline("NOTICE b :later\n", 1), 0);
  EXPECT_EQ(Sendline("PRIVMSG #a :mine\n", 0), 1);
  EXPECT_EQ(server.reads(), "PRIVMSG #a :mine\n");
  // Stands in for the server's answer. The waiting lines then leave in their order, with no new
  // PING between them.
  PongReturned();
  EXPECT_EQ(floodpause, 0);
  EXPECT_EQ(server.reads(), second + "NOTICE b :later\n");
  EXPECT_TRUE(wsln.empty());
}

TEST_F(FloodTest, AutomaticRepliesAreAFewEveryCoupleOfSeconds) {
  struct Step {
    long long at;
    bool allowed, burst;
  };
  // Four replies fit in any span of 2000. The one at 2000 passes because the one at 0 has just
  // left the span; the refused ones at 400 and 1999 take no place. At 2050 the span holds 100,
  // 200, 300 and 2000, so it is refused, and 2100 passes once 100 has left.
  const Step steps[] = {{0, true, false},     {100, true, false},   {200, true, false},
                        {300, true, false},   {400, false, true},   {1999, false, false},
                        {2000, true, false},  {2050, false, true},  {2100, true, false},
                        {2101, false, true},  {2102, false, false}, {2200, true, false},
                        {10000, true, false}};
  AutoReplyLimit limit;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    EXPECT_EQ(limit.allow(s.at), s.allowed);
    if (!s.allowed) {
      // True for the first refusal after an allowed reply, false for those that follow: 2101
      // starts a burst, 2102 doesn't. This is what keeps a notice to one per burst.
      EXPECT_EQ(limit.burstStarted(), s.burst);
    }
  }
}

// Ten thousand requests from others, with the server no longer reading: a
// few replies, one line about the rest, and nothing piling up.
TEST_F(FloodTest, ARequestFloodGetsAFewRepliesAndOneLineWhatever) {
  for (const bool protection : {false, true}) {
    SCOPED_TRACE(protection);
    resetConnection();
    flood.preventflood = protection;
    server.close();
    ASSERT_TRUE(server.open());
    Connected = true;
    server.fill();
    // Emptied so that the count below sees this pass only, not the notice of the pass before.
    findhwnd(status)->buffer.freelines();
    for (int i = 0; i < 10000; ++i) {
      // A new nick and host each time, so the quota per host can't be what holds the replies back.
      floodsender = {"n" + std::to_string(i), "u@h" + std::to_string(i)};
      Sendline("NOTICE n" + std::to_string(i) + " :\x01PING 1\x01\n", 1);
    }
    EXPECT_LE(wsln.numlines(), static_cast<std::size_t>(kAutoReplies));
    const auto shown = lines(status);
    EXPECT_EQ(std::count(shown.begin(), shown.end(),
                         "*** Too many automatic replies: the rest are dropped for a moment"),
              1);
  }
}

// Against ngircd: lines sent with a class wait for the server's answer to
// each check, and all of them arrive.
class FloodNgircdTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    flood = FloodLimits{};
    identity("bob", "Bob Example", "bob@example.org");
  }
  void TearDown() override {
    flood = FloodLimits{};
    ServerTest::TearDown();
  }
  int shown(const std::string& part) const { return count(status, part); }
};

TEST_F(FloodNgircdTest, PacedLinesAllArriveThroughTheServersPongs) {
  if (!startNgircd()) GTEST_SKIP() << ircd.error();
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return shown("Welcome to the Internet Relay Network") == 1; }));
  // Switched on only after the welcome, so the logon itself isn't paced.
  flood.preventflood = true;
  // The twenty JOINs come to 270 bytes (ten of 13, ten of 14), well over 100, so a check starts
  // before the loop ends.
  flood.maxbytes = 100;
  constexpr int kChannels = 20;
  for (int i = 0; i < kChannels; ++i) Sendline("JOIN #paced" + std::to_string(i) + "\n", 1);
  // Nothing has read from the server since the loop began, so no PONG can have ended the check yet
  // and the remaining JOINs must still be waiting.
  EXPECT_EQ(floodpause, 1);
  EXPECT_GT(wsln.numlines(), 0u);
  ASSERT_TRUE(runUntil([&] {
    for (int i = 0; i < kChannels; ++i)
      if (!exists("#paced" + std::to_string(i))) return false;
    return true;
  }));
  EXPECT_EQ(floodpause, 0);
  EXPECT_TRUE(wsln.empty());
  // The checks' answers are not shown.
  EXPECT_EQ(shown("PONG"), 0);
}

}  // namespace
}  // namespace quib::test
