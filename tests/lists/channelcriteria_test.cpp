// The channels list's criteria as stored: the match history, the hide text
// and the lock over the hide options, which keeps only a salted digest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/options.h"
#include "config/profile.h"
#include "config/settings.h"
#include "lists/channelcriteria.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

class ChannelCriteriaTest : public QuibTest {
 protected:
  std::string stored(const char* key) const { return getProfile("ChannelsList", key, "", 700, szINI); }
  void reload() {
    resetProfiles();
    resetChannelCriteria();
    loadcparms();
  }
  Lines history() const { return criteriafields().history; }
};

TEST_F(ChannelCriteriaTest, MatchTextGoesToTheTopOfItsHistory) {
  CriteriaFields f = criteriafields();
  for (const char* text : {"one", "Two", "three", "ONE"}) {
    f.match = text;
    ASSERT_TRUE(storecriteria(f));
  }
  EXPECT_EQ(liststr, "one");
  EXPECT_EQ(history(), (Lines{"one", "three", "two"}));
  for (int i = 0; i < 15; ++i) {
    f.match = "m" + std::to_string(i);
    storecriteria(f);
  }
  reload();
  EXPECT_EQ(history().size(), 11u);
  EXPECT_EQ(history().front(), "m14");
  EXPECT_EQ(liststr, "m14");
  clearmatchhistory();
  reload();
  EXPECT_TRUE(history().empty());
}

TEST_F(ChannelCriteriaTest, OlderFilesKeepTheirHistory) {
  writeFile("quib.ini", "[ChannelsList]\nc0=linux\nc1=help\n");
  reload();
  EXPECT_EQ(history(), (Lines{"linux", "help"}));
}

TEST_F(ChannelCriteriaTest, HideTextIsStoredScrambledAndReadsBack) {
  CriteriaFields f = criteriafields();
  f.hide = true;
  f.hideText = "Warez  XXX";
  f.min = 600;
  f.max = 20;
  ASSERT_TRUE(storecriteria(f));
  EXPECT_EQ(opt.listmin, 600);
  EXPECT_EQ(opt.listmax, 600);
  EXPECT_EQ(readFile("quib.ini").find("warez"), std::string::npos);
  reload();
  EXPECT_EQ(xliststr, "warez  xxx");
  EXPECT_EQ(ckx, (Lines{"warez", "xxx"}));
}

TEST_F(ChannelCriteriaTest, LockKeepsADigestAndOpensOnlyForItsPassword) {
  EXPECT_EQ(lockcparms("abcd", "abcd"), LockResult::TooShort);
  EXPECT_EQ(lockcparms("secret1", "secret2"), LockResult::Mismatch);
  EXPECT_FALSE(cplocked());
  ASSERT_EQ(lockcparms("secret1", "secret1"), LockResult::Done);
  const std::string lock = stored("lock");
  EXPECT_EQ(lock.find("secret1"), std::string::npos);
  EXPECT_TRUE(lock.starts_with("pbkdf2-sha256$")) << lock;
  reload();
  ASSERT_TRUE(cplocked());
  // While locked the hide options keep their values.
  CriteriaFields f = criteriafields();
  EXPECT_TRUE(f.locked);
  f.hide = true;
  f.hideText = "changed";
  storecriteria(f);
  EXPECT_EQ(xliststr, "");
  EXPECT_EQ(opt.exclude, 0);
  EXPECT_EQ(unlockcparms("secret2"), LockResult::Wrong);
  EXPECT_EQ(unlockcparms("abc"), LockResult::TooShort);
  EXPECT_TRUE(cplocked());
  EXPECT_EQ(unlockcparms("secret1"), LockResult::Done);
  EXPECT_FALSE(cplocked());
  EXPECT_EQ(stored("lock"), "");
  // Another lock of the same password has another salt.
  ASSERT_EQ(lockcparms("secret1", "secret1"), LockResult::Done);
  EXPECT_NE(stored("lock"), lock);
}

TEST_F(ChannelCriteriaTest, LockInAnOldFormIsNotHonoured) {
  for (const char* old : {"c2VjcmV0", "pbkdf2-sha256$x$00$11", "pbkdf2-sha256$100$zz$" }) {
    SCOPED_TRACE(old);
    writeFile("quib.ini", std::string("[ChannelsList]\nlock=") + old + "\n");
    reload();
    EXPECT_FALSE(cplocked());
    EXPECT_TRUE(oldLockDropped());
    forgetOldLock();
    EXPECT_FALSE(oldLockDropped());
    EXPECT_EQ(stored("lock"), "");
  }
}

}  // namespace
}  // namespace quib::test
