#include "irc/messagetags.h"

#include <gtest/gtest.h>
#include <time.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace quib::test {
namespace {

using quib::splitTags;

// Fresh tags for each text.
MessageTags splitTags(std::string_view& text) {
  MessageTags tags;
  splitTags(text, tags);
  return tags;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(MessageTags, ComeOffTheFrontWithTheirValuesUnescaped) {
  struct Case {
    std::string line, rest;
    Pairs tags;
  };
  const std::vector<Case> cases = {
      {":bob PRIVMSG #c :hi", ":bob PRIVMSG #c :hi", {}},
      {"@a=1;b;c= :bob PRIVMSG #c :hi", ":bob PRIVMSG #c :hi", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"@k=a\\:b\\sc\\\\d\\re\\nf\\x\\ PING :x", "PING :x", {{"k", "a;b c\\d\re\nfx"}}},
      {"@;;=v;+draft/x=1   :s NOTICE me :t", ":s NOTICE me :t", {{"+draft/x", "1"}}},
      {"@only", "", {{"only", ""}}},
      {"@", "", {}},
  };
  for (const Case& c : cases) {
    std::string_view text = c.line;
    const MessageTags tags = splitTags(text);
    EXPECT_EQ(text, c.rest) << c.line;
    EXPECT_EQ(tags.items, c.tags) << c.line;
  }
  // Taken into the tags of the last line, as the parser takes them, they
  // read the same: nothing of a longer list or an escaped value stays.
  MessageTags reused;
  for (const bool backwards : {false, true}) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[backwards ? cases.size() - 1 - i : i];
      std::string_view text = c.line;
      splitTags(text, reused);
      EXPECT_EQ(text, c.rest) << c.line;
      EXPECT_EQ(reused.items, c.tags) << c.line;
    }
  }
  // Tags of the largest size a server may send are taken whole.
  const std::string big = "@x=" + std::string(8000, 'v') + " :s PING :p";
  std::string_view text = big;
  EXPECT_EQ(splitTags(text).find("x")->size(), 8000u);
  EXPECT_EQ(text, ":s PING :p");
}

TEST(MessageTags, ServerTimeReadsOnlyAWellFormedUtcStamp) {
  const auto at = [](const std::string& stamp) {
    std::string line = "@time=" + stamp + " :s PING :p";
    std::string_view text = line;
    return splitTags(text).time();
  };
  EXPECT_EQ(at("2027-01-04T10:32:05.123Z"), std::time_t{1799058725});
  EXPECT_EQ(at("2027-01-04T10:32:05Z"), std::time_t{1799058725});
  // The calendar's corners read as the C library reads them: leap days and
  // centuries, a leap second, a day past the month's end counting on.
  for (const char* stamp :
       {"1970-01-01T00:00:00Z", "1999-12-31T23:59:59Z", "2000-02-29T12:00:00Z",
        "2000-03-01T00:00:00Z", "2024-02-29T23:59:60Z", "2027-02-31T08:00:00Z",
        "2100-03-01T00:00:00Z", "2400-02-29T01:02:03Z", "9999-12-31T23:59:59Z"}) {
    std::tm t{};
    ASSERT_NE(strptime(stamp, "%Y-%m-%dT%H:%M:%SZ", &t), nullptr) << stamp;
    EXPECT_EQ(at(stamp), timegm(&t)) << stamp;
  }
  for (const char* bad : {"", "2027-01-04", "2027-13-04T10:32:05Z", "2027-01-04T10:32:05",
                          "2027-01-04T10:32:05+01:00", "1969-12-31T23:59:59Z", "yesterday",
                          "2027-01-04T25:00:00Z", "2027-01-04T10:32:05.Zjunk"})
    EXPECT_FALSE(at(bad).has_value()) << bad;
}

}  // namespace
}  // namespace quib::test
