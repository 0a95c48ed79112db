// The perform list runs once, after the first message of the day, in the
// status window; a failing line does not stop the rest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/frame.h"
#include "config/options.h"
#include "config/settings.h"
#include "script/clientfixture.h"

namespace quib::test {
namespace {

TEST_F(ClientTest, PerformRunsAfterTheFirstMessageOfTheDayOnly) {
  opt.perform = 1;
  szperform.freelines();
  for (const char* l : {"/msg carl hi $me", "/timer1 0 0 x", "/join #perf"})
    szperform.aline(l, false, 0);
  for (const char* end : {"376 me :End of MOTD command", "422 me :MOTD File is missing"}) {
    FirstMOTD = true;
    sent();
    line(std::string(":irc.test ") + end);
    EXPECT_EQ(sent(), (Lines{"PRIVMSG carl :hi me", "JOIN #perf"})) << end;
    EXPECT_THAT(text(status), ::testing::Contains("* /timer: Invalid parameters"));
    clearStatus();
    line(std::string(":irc.test ") + end);  // a MOTD asked for later
    EXPECT_EQ(sent(), Lines{}) << end;
  }
  opt.perform = 0;
  FirstMOTD = true;
  line(":irc.test 376 me :End of MOTD command");
  EXPECT_EQ(sent(), Lines{});
  szperform.freelines();
}

}  // namespace
}  // namespace quib::test
