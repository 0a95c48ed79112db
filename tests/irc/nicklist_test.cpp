#include "irc/nicklist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "config/profile.h"
#include "config/settings.h"
#include "support/fixture.h"
#include "util/text.h"

namespace quib::test {

namespace {

class NickListTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetNickLists();
    makeStatus();
    channel = findhwnd(MakeNewWindow("#c"));
    ASSERT_NE(channel, nullptr);
  }
  void TearDown() override {
    resetNickLists();
    QuibTest::TearDown();
  }

  // The nick list as the list box should show it.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const ChannelNick n : channelNicks(channel)) out.push_back(nickDisplay(n.nick, n.status));
    return out;
  }
  const std::vector<std::string>& box() { return win.window(channel->handle).list; }
  void followChanges(const std::vector<std::string>& names, int steps);

  WindowRecord* channel = nullptr;
};

TEST_F(NickListTest, OrdersOpsThenVoicedThenTheRestIgnoringCase) {
  user("c", channel, kNickSet, kStatusNormal);
  user("D", channel, kNickSet, kStatusOp);
  user("a", channel, kNickSet, kStatusVoice);
  user("b", channel, kNickSet, kStatusOp);
  EXPECT_EQ(shown(), (std::vector<std::string>{"@b", "@D", "+a", "c"}));
  EXPECT_EQ(box(), shown());

  // Voicing an op and "normal unless op" on a normal nick change nothing.
  EXPECT_EQ(user("b", channel, kNickSet, kStatusVoice), kStatusVoice);
  EXPECT_EQ(user("c", channel, kNickSet, kStatusNormalUnlessOp), kStatusNormal);
  EXPECT_EQ(shown(), (std::vector<std::string>{"@b", "@D", "+a", "c"}));
  EXPECT_EQ(box(), shown());
  EXPECT_EQ(win.badListCalls, 0);
}

TEST_F(NickListTest, StatusChangesMoveTheNickToItsGroup) {
  user("x", channel, kNickSet, kStatusNormal);
  user("m", channel, kNickSet, kStatusVoice);
  EXPECT_EQ(user("m", channel, kNickSet, kStatusOp), kStatusOp);
  EXPECT_EQ(shown(), (std::vector<std::string>{"@m", "x"}));
  // Losing op leaves a formerly voiced nick normal, not voiced.
  EXPECT_EQ(user("m", channel, kNickSet, kStatusNormal), kStatusNormal);
  EXPECT_EQ(shown(), (std::vector<std::string>{"m", "x"}));
  EXPECT_EQ(user("M", channel, kNickStatus), kStatusNormal);
  EXPECT_EQ(user("m", channel, kNickRemove), kStatusNormal);
  EXPECT_EQ(user("m", channel, kNickRemove), 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(box(), shown());
}

// The list widens for a longer nick, up to three times its usual width, and
// the text area gives up what it takes.
TEST_F(NickListTest, TheListWidensForLongNicksUpToALimit) {
  const int base = channel->nickListWidth;
  ASSERT_EQ(base, nickListBase(channel->font));
  Rect before;
  GetRect(channel->handle, nullptr, &before);
  user("bob", channel, kNickSet, kStatusOp);
  EXPECT_EQ(channel->nickListWidth, base);
  const std::string longer(16, 'n');
  user(longer, channel, kNickSet, kStatusOp);
  const int widened = channel->nickListWidth;
  EXPECT_GT(widened, base);
  EXPECT_GE(widened, ws().textWidth(channel->font, "@" + longer) + ws().scrollBarWidth());
  EXPECT_EQ(win.window(channel->handle).nickListWidth, widened);
  Rect after;
  GetRect(channel->handle, nullptr, &after);
  EXPECT_EQ(before.width() - after.width(), widened - base);
  // Shorter nicks and a nick leaving change nothing; a very long one stops
  // at the limit.
  user("al", channel, kNickSet, kStatusNormal);
  user(longer, channel, kNickRemove);
  EXPECT_EQ(channel->nickListWidth, widened);
  user(std::string(90, 'x'), channel, kNickSet, kStatusNormal);
  EXPECT_EQ(channel->nickListWidth, 3 * base);
}

// A width the user dragged to holds against long nicks and font changes, is
// kept for the channel and is what channels without their own open with.
TEST_F(NickListTest, ADraggedWidthIsKeptPerChannelAndForNewChannels) {
  const int base = channel->nickListWidth;
  const int paints = win.window(channel->handle).invalidations;
  NickListDragged(channel->handle, base + 40);
  EXPECT_EQ(channel->nickListWidth, base + 40);
  EXPECT_EQ(win.window(channel->handle).nickListWidth, base + 40);
  // Painted again, so the lines in view wrap to the narrower text area.
  EXPECT_GT(win.window(channel->handle).invalidations, paints);
  user(std::string(40, 'n'), channel, kNickSet, kStatusOp);
  EXPECT_EQ(channel->nickListWidth, base + 40);
  ASSERT_TRUE(getfsize(channel, channel->fontName, channel->fontSize + 4));
  EXPECT_EQ(channel->nickListWidth, base + 40);

  WindowRecord* other = findhwnd(MakeNewWindow("#other"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->nickListWidth, base + 40);
  NickListDragged(other->handle, base + 10);
  EXPECT_EQ(getProfile("NickList", channel->name, "", 700, szINI), std::to_string(base + 40));
  EXPECT_EQ(getProfile("NickList", "#other", "", 700, szINI), std::to_string(base + 10));
  EXPECT_EQ(getProfile("NickList", "channel", "", 700, szINI), std::to_string(base + 10));
  // Neither a drag nor a stored value goes below what leaves a usable list.
  NickListDragged(other->handle, -5);
  EXPECT_GT(other->nickListWidth, 0);
}

TEST_F(NickListTest, AStoredWidthThatIsNoWidthIsIgnored) {
  for (const char* stored : {"", "abc", "0", "-30", "99999999999"}) {
    writeProfile("NickList", "channel", std::string_view(stored), szINI);
    WindowRecord* rec = findhwnd(MakeNewWindow("#fresh"));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->nickListWidth, nickListBase(rec->font)) << stored;
    closewindow(rec->handle);
  }
}

TEST_F(NickListTest, NeverListsEmptyOrOverlongNicks) {
  const std::string longest(kMaxListedNick - 1, 'n');
  EXPECT_EQ(user(longest, channel, kNickSet, kStatusOp), kStatusOp);
  EXPECT_EQ(user(longest + "n", channel, kNickSet, kStatusOp), 0);
  EXPECT_EQ(user(std::string(500, 'z'), channel, kNickSet, kStatusNormal), 0);
  EXPECT_EQ(user("", channel, kNickSet, kStatusNormal), 0);
  EXPECT_EQ(user(longest + "n", channel, kNickStatus), 0);
  EXPECT_EQ(channelNicks(channel).size(), 1u);
}

TEST_F(NickListTest, OnChannelLooksAtEveryChannelWindow) {
  WindowRecord* other = findhwnd(MakeNewWindow("#d"));
  ASSERT_NE(other, nullptr);
  user("bob", other, kNickSet, kStatusNormal);
  EXPECT_TRUE(onchannel("BOB"));
  EXPECT_FALSE(onchannel("carol"));
  clearnicks(other);
  EXPECT_FALSE(onchannel("bob"));
  EXPECT_TRUE(win.window(other->handle).list.empty());
}

// Many random changes against a plain model of the order: the list, the
// list box and the entries by index must stay equal to it at every step. A
// few names collide often; a thousand fill the order far past one run of
// places, and taking them all out again empties runs.
TEST_F(NickListTest, ListAndListBoxFollowEveryChange) {
  std::vector<std::string> many;
  for (int i = 0; i < 1000; ++i)
    many.push_back((i % 3 ? "Nick" : "nick") + std::to_string(i * 7919 % 1000));
  const struct {
    std::vector<std::string> names;
    int steps;
  } cases[] = {
      {{"alice", "Bob", "carol", "DAVE", "eve", "_x", "[y]", "zed", "Mallory", "oscar", "peggy",
        "trent"},
       3000},
      {many, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.size());
    followChanges(c.names, c.steps);
    for (const std::string& nick : c.names) user(nick, channel, kNickRemove);
    EXPECT_TRUE(box().empty());
  }
  EXPECT_EQ(win.badListCalls, 0);
}

void NickListTest::followChanges(const std::vector<std::string>& names, int steps) {
  struct Entry {
    std::string nick;
    int status;
  };
  std::vector<Entry> model;
  auto rank = [](int s) { return s == kStatusOp ? 0 : s == kStatusVoice ? 1 : 2; };
  auto place = [&](const std::string& nick, int status) {
    auto it = std::find_if(model.begin(), model.end(), [&](const Entry& e) {
      const int r = rank(e.status) - rank(status);
      return r > 0 || (r == 0 && compareIgnoreCase(e.nick, nick) > 0);
    });
    model.insert(it, {nick, status});
  };
  std::mt19937 random(7);
  for (int step = 0; step < steps; ++step) {
    std::string nick = names[random() % names.size()];
    if (random() % 2) nick = toLower(nick);
    const int operation = static_cast<int>(random() % 3);
    const int status = 1 + static_cast<int>(random() % 4);
    auto found = std::find_if(model.begin(), model.end(),
                              [&](const Entry& e) { return equalsIgnoreCase(e.nick, nick); });
    const int old = found == model.end() ? 0 : found->status;
    if (operation == kNickRemove) {
      EXPECT_EQ(user(nick, channel, kNickRemove), old);
      if (found != model.end()) model.erase(found);
    } else if (operation == kNickSet) {
      user(nick, channel, kNickSet, status);
      const bool keep = old == status || (old == kStatusOp && (status == 2 || status == 4)) ||
                        (old == kStatusNormal && status == 4);
      if (!keep) {
        if (found != model.end()) model.erase(found);
        place(nick, status == 4 ? kStatusNormal : status);
      }
    } else {
      EXPECT_EQ(user(nick, channel, kNickStatus), old);
    }
    std::vector<std::string> expected;
    for (const Entry& e : model) expected.push_back(nickDisplay(e.nick, e.status));
    ASSERT_EQ(shown(), expected) << "step " << step;
    ASSERT_EQ(box(), expected) << "step " << step;
    std::vector<std::string> byIndex;
    for (int i = 0; i <= static_cast<int>(expected.size()); ++i)
      byIndex.push_back(nickListEntry(channel, i));
    expected.emplace_back();
    ASSERT_EQ(byIndex, expected) << "step " << step;
  }
}

// A names reply's nicks are collected while its list box is held and
// ordered once, but whatever looks at the list, asks for a status or changes
// it before the reply ends sees every nick so far in order, and the box gets
// the whole list when let go.
TEST_F(NickListTest, ANamesReplyIsInOrderWheneverLookedAt) {
  holdNicks(channel, true);
  setNickModes("zed", channel, "");
  setNickModes("Bob", channel, "v");
  setNickModes("amy", channel, "o");
  EXPECT_TRUE(box().empty());
  EXPECT_EQ(user("BOB", channel, kNickStatus), kStatusVoice);
  EXPECT_EQ(box(), (std::vector<std::string>{"@amy", "+Bob", "zed"}));
  setNickModes("Al", channel, "v");
  EXPECT_EQ(nickModes("AL", channel), "v");
  EXPECT_EQ(shown(), (std::vector<std::string>{"@amy", "+Al", "+Bob", "zed"}));
  EXPECT_EQ(box(), shown());
  setNickModes("carl", channel, "");
  setNickModes("zed", channel, "o");
  setNickModes("Carl", channel, "v");
  user("dan", channel, kNickSet, kStatusNormal);
  setNickModes("ann", channel, "");
  setNickModes("ANN", channel, "");
  EXPECT_EQ(user("ann", channel, kNickStatus), kStatusNormal);
  holdNicks(channel, false);
  const std::vector<std::string> all{"@amy", "@zed", "+Al", "+Bob", "+Carl", "ann", "dan"};
  EXPECT_EQ(shown(), all);
  EXPECT_EQ(box(), all);
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(nickListEntry(channel, static_cast<int>(i)), all[i]);
  EXPECT_EQ(win.badListCalls, 0);
}

// Thousands of names in a reply, looked at after one batch, after a few more
// (they go in one by one) and at its end, against the same names sorted.
TEST_F(NickListTest, ALongNamesReplyMatchesTheSortedNames) {
  struct Entry {
    std::string nick;
    std::string modes;
  };
  std::vector<Entry> reply;
  for (int i = 0; i < 5000; ++i)
    reply.push_back(
        {(i % 5 ? "guest_" : "Guest_") + std::to_string(i * 7919 % 5000), i % 97 == 0   ? "o"
                                                                          : i % 31 == 0 ? "v"
                                                                                        : ""});
  auto sorted = [&](std::size_t count) {
    std::vector<Entry> part(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(count));
    auto rank = [](const Entry& e) { return e.modes == "o" ? 0 : e.modes == "v" ? 1 : 2; };
    std::sort(part.begin(), part.end(), [&](const Entry& a, const Entry& b) {
      if (rank(a) != rank(b)) return rank(a) < rank(b);
      return compareIgnoreCase(a.nick, b.nick) < 0;
    });
    std::vector<std::string> out;
    for (const Entry& e : part)
      out.push_back(nickDisplay(e.nick, rank(e) == 0   ? kStatusOp
                                        : rank(e) == 1 ? kStatusVoice
                                                       : kStatusNormal));
    return out;
  };
  holdNicks(channel, true);
  std::size_t given = 0;
  for (const std::size_t lookAt : {std::size_t{3000}, std::size_t{3010}, reply.size()}) {
    for (; given < lookAt; ++given) setNickModes(reply[given].nick, channel, reply[given].modes);
    if (given == reply.size()) holdNicks(channel, false);
    const std::vector<std::string> expected = sorted(given);
    ASSERT_EQ(shown(), expected) << given;
    ASSERT_EQ(box(), expected) << given;
  }
  for (const Entry& e : reply) user(e.nick, channel, kNickRemove);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(box().empty());
  EXPECT_EQ(win.badListCalls, 0);
}

// The list lives beside the window record: a closed channel's nicks do not
// come back with the next window, wherever its record lands.
TEST_F(NickListTest, AClosedChannelTakesItsNicksAlong) {
  user("bob", channel, kNickSet, kStatusOp);
  closewindow(channel->handle);
  channel = findhwnd(MakeNewWindow("#c"));
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(user("bob", channel, kNickStatus), 0);
}

}  // namespace

}  // namespace quib::test
