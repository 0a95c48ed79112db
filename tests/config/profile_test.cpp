// The INI layer: how stored text reads, what a write leaves in the file, and
// that no input, however odd, costs a crash or a file.

#include "config/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "configtest.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;

class Profile : public ConfigTest {};

struct ReadCase {
  const char* what;
  std::string content;
  const char* section;
  const char* key;
  std::string expected;  // "<none>" when the fallback is expected
};

TEST_F(Profile, ReadsValuesAsStored) {
  const ReadCase cases[] = {
      {"sections and keys ignore case", "[Sec]\nKey=v\n", "sEC", "kEY", "v"},
      {"first of duplicate keys wins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
      {"first of duplicate sections wins", "[s]\nk=1\n[S]\nk=2\n", "s", "k", "1"},
      {"a later duplicate section is not searched", "[s]\nk=1\n[S]\nj=2\n", "s", "j", "<none>"},
      {"CR LF line ends", "[s]\r\nk=v\r\n", "s", "k", "v"},
      {"value holds further =", "[s]\nk=a=b\n", "s", "k", "a=b"},
      {"blanks around the key name go", "[s]\n  k \t=v\n", "s", "k", "v"},
      {"blanks inside the value stay", "[s]\nk= v \n", "s", "k", " v "},
      {"blanks around the header go", "  [ s ]  \nk=v\n", "s", "k", "v"},
      {"an empty value is a value", "[s]\nk=\n", "s", "k", ""},
      {"a ; line is a comment", "[s]\n;k=v\n", "s", ";k", "<none>"},
      {"lines without = are passed over", "[s]\njunk\nk=v\n", "s", "k", "v"},
      {"keys before any header belong nowhere", "k=v\n[s]\n", "s", "k", "<none>"},
      {"last line without a line end", "[s]\nk=v", "s", "k", "v"},
      {"missing key", "[s]\nk=v\n", "s", "x", "<none>"},
      {"missing section", "[s]\nk=v\n", "t", "k", "<none>"},
      {"a NUL byte stays in the value", std::string("[s]\nk=a\0b\n", 10), "s", "k",
       std::string("a\0b", 3)},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    resetProfiles();
    write("quib.ini", c.content);
    EXPECT_EQ(getProfile(c.section, c.key, "<none>", 700, szINI), c.expected);
  }
}

TEST_F(Profile, CutsAtSizeWithoutSplittingCharacters) {
  write("quib.ini", "[s]\nk=abcdef\nu=a\xC3\xA9z\n");
  EXPECT_EQ(getProfile("s", "k", "", 4, szINI), "abc");
  EXPECT_EQ(getProfile("s", "u", "", 3, szINI), "a");  // the two-byte é does not fit
  EXPECT_EQ(getProfile("s", "u", "", 4, szINI), "a\xC3\xA9");
  EXPECT_EQ(getProfile("s", "missing", "fallback", 5, szINI), "fall");
}

TEST_F(Profile, NumbersAndKeyLists) {
  write("quib.ini", "[s]\nb=12x\na=-3\nB=9\nc=\n; note\n[t]\n");
  EXPECT_EQ(getProfileInt("s", "b", 5, szINI), 12);
  EXPECT_EQ(getProfileInt("s", "a", 5, szINI), -3);
  EXPECT_EQ(getProfileInt("s", "c", 5, szINI), 0);
  EXPECT_EQ(getProfileInt("s", "z", 5, szINI), 5);
  EXPECT_THAT(profileKeys("s", szINI), ElementsAre("b", "a", "c"));
  EXPECT_TRUE(hasSection("S", szINI));
  // A header without keys answers as the platform's key list does: nothing there.
  EXPECT_FALSE(hasSection("t", szINI));
  EXPECT_FALSE(hasSection("u", szINI));
}

TEST_F(Profile, OddValuesReadBackByteForByte) {
  const std::string values[] = {
      " leading",
      "trailing ",
      "  both  ",
      "a=b=c",
      ";not a comment",
      "[not a header]",
      "",
      "tab\there",
      "\x01\x7f\xff binary",
      "UTF-8 \xC3\xA9\xE2\x82\xAC",
      std::string(100 * 1024, 'x'),
  };
  int n = 0;
  for (const std::string& v : values)
    EXPECT_TRUE(writeProfile("s", "k" + std::to_string(n++), v, szINI));
  resetProfiles();
  n = 0;
  for (const std::string& v : values) {
    SCOPED_TRACE(n);
    EXPECT_EQ(getProfile("s", "k" + std::to_string(n++), "<none>", v.size() + 1, szINI), v);
  }
}

TEST_F(Profile, AValueIsOneLineSoItCannotAddSections) {
  EXPECT_TRUE(writeProfile("s", "k", "first\n[Evil]\nx=1", szINI));
  EXPECT_TRUE(writeProfile("s", "j", "cr\rlf", szINI));
  resetProfiles();
  EXPECT_EQ(getProfile("s", "k", "", 700, szINI), "first");
  EXPECT_EQ(getProfile("s", "j", "", 700, szINI), "cr");
  EXPECT_FALSE(hasSection("Evil", szINI));
}

TEST_F(Profile, RefusesNamesThatWouldNotReadBack) {
  const std::pair<const char*, const char*> bad[] = {
      {"s", ""}, {"s", "a=b"}, {"s", "[k]"}, {"s", ";k"}, {"s", "a\nb"}, {"", "k"}, {"a]b", "k"},
  };
  for (const auto& [section, key] : bad) {
    SCOPED_TRACE(std::string(section) + "/" + key);
    EXPECT_FALSE(writeProfile(section, key, "v", szINI));
  }
  EXPECT_FALSE(exists("quib.ini"));
}

TEST_F(Profile, RewriteKeepsOtherLinesVerbatim) {
  const std::string before =
      "; settings\n\n[A]\n; about a\nx = 1\nno equals here\n\n[B]\ny=2\n\n\n[C]\nz=3\n";
  write("quib.ini", before);
  EXPECT_TRUE(writeProfile("B", "y", "changed", szINI));
  EXPECT_EQ(
      read("quib.ini"),
      "; settings\n\n[A]\n; about a\nx = 1\nno equals here\n\n[B]\ny=changed\n\n\n[C]\nz=3\n");
}

TEST_F(Profile, RewriteKeepsOtherValuesEndingInCarriageReturns) {
  const struct {
    std::string content, value;
  } cases[] = {
      {"[a]\nk=v\r\r\n", "v\r"},
      {"[a]\nk=v\r\r", "v\r"},
      {"[a]\r\nk=v\r\r\r\n", "v\r\r"},
      {"[a]\nk=v\r", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.content));
    resetProfiles();
    write("quib.ini", c.content);
    ASSERT_EQ(getProfile("a", "k", "", 700, szINI), c.value);
    EXPECT_TRUE(writeProfile("a", "other", "x", szINI));
    EXPECT_TRUE(writeProfile("b", "other", "x", szINI));
    resetProfiles();
    EXPECT_EQ(getProfile("a", "k", "", 700, szINI), c.value);
  }
  // Lines keep their own line ends, so a rewrite changes only what it sets.
  resetProfiles();
  write("quib.ini", "[a]\r\nk=1\r\nj=2\n");
  EXPECT_TRUE(writeProfile("a", "j", "3", szINI));
  EXPECT_EQ(read("quib.ini"), "[a]\r\nk=1\r\nj=3\n");
}

TEST_F(Profile, WhereNewKeysAndSectionsGo) {
  write("quib.ini", "[A]\nx=1\n; end of a\n\n[B]\ny=2");
  EXPECT_TRUE(writeProfile("A", "new", "n", szINI));
  EXPECT_TRUE(writeProfile("C", "c", "3", szINI));
  EXPECT_EQ(read("quib.ini"), "[A]\nx=1\nnew=n\n; end of a\n\n[B]\ny=2\n\n[C]\nc=3\n");
}

TEST_F(Profile, DeletesKeysAndSections) {
  write("quib.ini", "[A]\nx=1\nX=dup\ny=2\n\n[B]\nz=3\n\n[a]\nw=4\n[C]\nq=5\n");
  EXPECT_TRUE(writeProfile("a", "x", std::nullopt, szINI));
  EXPECT_EQ(getProfile("A", "x", "<none>", 700, szINI), "<none>");  // no duplicate stands in
  EXPECT_EQ(getProfile("A", "y", "", 700, szINI), "2");
  EXPECT_TRUE(deleteProfileSection("A", szINI));
  EXPECT_FALSE(hasSection("A", szINI));  // nor a duplicate section
  EXPECT_EQ(read("quib.ini"), "[B]\nz=3\n\n[C]\nq=5\n");
  // Deleting what is not there changes nothing and is no failure.
  EXPECT_TRUE(writeProfile("B", "none", std::nullopt, szINI));
  EXPECT_TRUE(deleteProfileSection("None", szINI));
  EXPECT_EQ(read("quib.ini"), "[B]\nz=3\n\n[C]\nq=5\n");
}

TEST_F(Profile, ReplacingASectionMovesItToTheEnd) {
  write("quib.ini", "[A]\nx=1\n\n[B]\ny=2\n");
  EXPECT_TRUE(
      replaceProfileSection("a", {{"p", "1"}, {"q", "2"}, {"P", "dup"}, {"=", "bad"}}, szINI));
  EXPECT_EQ(read("quib.ini"), "[B]\ny=2\n\n[a]\np=1\nq=2\n");
  EXPECT_TRUE(replaceProfileSection("B", {}, szINI));
  EXPECT_FALSE(hasSection("B", szINI));
}

TEST_F(Profile, WpppsLeavesEmptyValuesOut) {
  wpps("s", "empty", "", szINI);
  wpps("s", "full", "v", szINI);
  EXPECT_THAT(profileKeys("s", szINI), ElementsAre("full"));
}

TEST_F(Profile, NoticesChangesMadeBehindItsBack) {
  write("quib.ini", "[s]\nk=old\n");
  EXPECT_EQ(getProfile("s", "k", "", 700, szINI), "old");
  write("quib.ini", "[s]\nk=newer\n");
  EXPECT_EQ(getProfile("s", "k", "", 700, szINI), "newer");
  std::filesystem::remove(path("quib.ini"));
  EXPECT_EQ(getProfile("s", "k", "gone", 700, szINI), "gone");
}

TEST_F(Profile, BatchWritesOnceWhenTheLastBatchEnds) {
  {
    ProfileBatch outer;
    EXPECT_TRUE(writeProfile("s", "a", "1", szINI));
    {
      ProfileBatch inner;
      EXPECT_TRUE(writeProfile("s", "b", "2", szINI));
    }
    EXPECT_FALSE(exists("quib.ini"));
    EXPECT_EQ(getProfile("s", "b", "", 700, szINI), "2");  // reads see the held changes
  }
  EXPECT_EQ(read("quib.ini"), "[s]\na=1\nb=2\n");
}

TEST_F(Profile, FlushWritesHeldChanges) {
  ProfileBatch batch;
  writeProfile("s", "a", "1", szINI);
  EXPECT_TRUE(flushProfile(szINI));
  EXPECT_EQ(read("quib.ini"), "[s]\na=1\n");
  EXPECT_TRUE(flushProfile(path("other.ini")));
}

TEST_F(Profile, WritesLeaveNoTemporaryFiles) {
  write("other.txt", "x");
  for (int i = 0; i < 5; ++i) writeProfile("s", "k", std::to_string(i), szINI);
  EXPECT_THAT(names(), ElementsAre("other.txt", "quib.ini"));
}

TEST_F(Profile, WritesKeepTheFileMode) {
  write("quib.ini", "[s]\nk=1\n");
  ::chmod(path("quib.ini").c_str(), 0640);
  writeProfile("s", "k", "2", szINI);
  struct stat st;
  ASSERT_EQ(::stat(path("quib.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Profile, WritingThroughALinkKeepsTheLink) {
  write("real.ini", "[s]\nk=1\n");
  std::filesystem::create_symlink(path("real.ini"), path("quib.ini"));
  EXPECT_TRUE(writeProfile("s", "k", "2", szINI));
  EXPECT_TRUE(std::filesystem::is_symlink(path("quib.ini")));
  EXPECT_EQ(read("real.ini"), "[s]\nk=2\n");
}

// Bad input: every case reads without a crash, and a write either works
// without losing what was there or fails leaving the file as it was.
TEST_F(Profile, BadFilesNeverCrashAndNeverLoseContent) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) % 251 + 1));
  std::erase_if(garbage, [](char c) { return c == '\n' || c == '\r' || c == '['; });
  garbage.push_back('\0');
  const std::string longLine = std::string(100 * 1024, 'y');
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"binary garbage", garbage},
      {"no = anywhere", "[s]\njust words\nmore words\n"},
      {"a 100 KB line", "[s]\nlong=" + longLine + "\n" + longLine + "\n"},
      {"many duplicates", "[s]\nk=1\nk=2\nk=3\n[s]\nk=4\n"},
      {"only headers", "[s]\n[t]\n[s]\n"},
      {"unclosed header", "[s\nk=v\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetProfiles();
    write("quib.ini", c.content);
    getProfile("s", "k", "", 700, szINI);
    profileKeys("s", szINI);
    EXPECT_TRUE(writeProfile("new", "key", "value", szINI));
    resetProfiles();
    EXPECT_EQ(getProfile("new", "key", "", 700, szINI), "value");
    EXPECT_NE(read("quib.ini").find(c.content), std::string::npos) << "old content lost";
  }
}

TEST_F(Profile, MissingFileReadsEmptyAndIsCreatedByAWrite) {
  EXPECT_EQ(getProfile("s", "k", "d", 700, szINI), "d");
  EXPECT_TRUE(profileKeys("s", szINI).empty());
  EXPECT_FALSE(exists("quib.ini"));
  EXPECT_TRUE(writeProfile("s", "k", "v", szINI));
  EXPECT_EQ(read("quib.ini"), "[s]\nk=v\n");
}

TEST_F(Profile, FolderThatDoesNotExistFailsQuietly) {
  const std::string file = path("missing/dir/q.ini");
  EXPECT_EQ(getProfile("s", "k", "d", 700, file), "d");
  EXPECT_FALSE(writeProfile("s", "k", "v", file));
  EXPECT_FALSE(replaceProfileSection("s", {{"k", "v"}}, file));
  {
    ProfileBatch batch;
    EXPECT_FALSE(writeProfile("s", "k", "v", file));
  }
  EXPECT_FALSE(exists("missing"));
  EXPECT_EQ(getProfile("s", "k", "d", 700, file), "d");
}

TEST_F(Profile, SomethingUnreadableIsNeverReplaced) {
  std::filesystem::create_directory(path("quib.ini"));
  write("quib.ini/inside", "keep");
  EXPECT_EQ(getProfile("s", "k", "d", 700, szINI), "d");
  EXPECT_FALSE(writeProfile("s", "k", "v", szINI));
  EXPECT_FALSE(deleteProfileSection("s", szINI));
  EXPECT_EQ(read("quib.ini/inside"), "keep");
}

TEST_F(Profile, AFileWeMayNotReadIsNeverReplaced) {
  if (!permissionsApply()) GTEST_SKIP() << "permissions do not apply to root";
  write("quib.ini", "[s]\nk=secret\n");
  ::chmod(path("quib.ini").c_str(), 0200);
  EXPECT_EQ(getProfile("s", "k", "d", 700, szINI), "d");
  EXPECT_FALSE(writeProfile("s", "k", "v", szINI));
  ::chmod(path("quib.ini").c_str(), 0600);
  EXPECT_EQ(read("quib.ini"), "[s]\nk=secret\n");
}

TEST_F(Profile, AFailedWriteLeavesTheOldFileAndState) {
  if (!permissionsApply()) GTEST_SKIP() << "permissions do not apply to root";
  write("quib.ini", "[s]\nk=1\n");
  getProfile("s", "k", "", 700, szINI);
  ::chmod(dir.folder().c_str(), 0500);  // no temporary file can be made
  EXPECT_FALSE(writeProfile("s", "k", "2", szINI));
  ::chmod(dir.folder().c_str(), 0700);
  EXPECT_EQ(getProfile("s", "k", "", 700, szINI), "1");
  EXPECT_EQ(read("quib.ini"), "[s]\nk=1\n");
}

}  // namespace
}  // namespace quib::test
