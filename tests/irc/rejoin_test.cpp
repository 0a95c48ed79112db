// Channel windows across a lost connection, and the JOIN lines that take
// them back.
#include "irc/rejoin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/options.h"
#include "irc/linefixture.h"
#include "irc/nicklist.h"
#include "net/connection.h"

namespace quib::test {
namespace {

class RejoinTest : public LineTest {
 protected:
  WindowRecord* joined(const std::string& channel, const std::string& modes = "+nt") {
    line(":me!m@h JOIN " + channel);
    line(":irc.test 353 me = " + channel + " :@me bob");
    line(":irc.test 324 me " + channel + " " + modes);
    return channelWindow(channel);
  }
};

TEST_F(RejoinTest, TheWindowsSayItAndForgetWhoWasThere) {
  opt.rjoc = 1;
  WindowRecord* a = joined("#a");
  line(":bob!b@h PRIVMSG me :hi");
  const WindowRecord* query = exists("bob");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(query, nullptr);
  Connected = true;
  windowsDisconnected();
  EXPECT_EQ(last(a->handle), "*** Disconnected");
  EXPECT_EQ(last(query->handle), "*** Disconnected");
  EXPECT_TRUE(channelNicks(a).empty());
  EXPECT_TRUE(win.window(a->handle).list.empty());
  EXPECT_TRUE(a->rejoinAtLogon);
  // A connect that never got through leaves the windows alone.
  const std::size_t shown = text(a->handle).size();
  Connected = false;
  windowsDisconnected();
  EXPECT_EQ(text(a->handle).size(), shown);
}

TEST_F(RejoinTest, KeyedChannelsComeFirstAndEveryLineFits) {
  opt.rjoc = 1;
  struct Case {
    const char* modes;
    const char* key;
  };
  const Case cases[] = {
      {"+nt", ""}, {"+knt sesame", "sesame"}, {"+lk 10 open", "open"}, {"+l 10", ""}, {"+k", ""},
  };
  for (const Case& c : cases) {
    const WindowRecord* rec = joined("#c", c.modes);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(channelKey(*rec), c.key) << c.modes;
  }
  joined("#plain");
  joined("#locked", "+k sesame");
  Connected = true;
  windowsDisconnected();
  EXPECT_EQ(rejoinLines(), (Lines{"JOIN #locked,#c,#plain sesame\n"}));

  for (int i = 0; i < 60; ++i) joined("#a-rather-long-channel-name-" + std::to_string(i));
  Connected = true;
  windowsDisconnected();
  const Lines lines = rejoinLines();
  EXPECT_GT(lines.size(), 1u);
  std::size_t channels = 0;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 512u);
    channels += static_cast<std::size_t>(std::count(l.begin(), l.end(), ',')) + 1;
  }
  EXPECT_EQ(channels, 63u);
  EXPECT_EQ(lines.front().rfind("JOIN #locked,", 0), 0u);
}

TEST_F(RejoinTest, WithoutTheSettingNothingWaits) {
  joined("#a");
  Connected = true;
  windowsDisconnected();
  EXPECT_EQ(rejoinLines(), Lines{});
}

}  // namespace
}  // namespace quib::test
