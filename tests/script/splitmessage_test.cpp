// Long conversation text is cut into lines the server relays whole.
#include "script/splitmessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "irc/membership.h"
#include "net/connection.h"

namespace quib::test {
namespace {

struct SplitCase {
  const char* name;
  std::string text;
  std::size_t room;
  std::vector<std::string> pieces;
};

TEST(SplitText, CutsAtBlanksAndNeverInsideACharacter) {
  const std::string e = "\xc3\xa9";  // two bytes
  const std::vector<SplitCase> cases = {
      {"fits", "hello there", 11, {"hello there"}},
      {"empty", "", 5, {}},
      {"at the last blank that fits", "aaa bbb ccc", 8, {"aaa bbb", "ccc"}},
      {"blank just past the room", "aaaa bbbb", 4, {"aaaa", "bbbb"}},
      {"a word longer than the room", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"only one blank dropped", "aa  bb", 3, {"aa ", "bb"}},
      {"a character at the edge stays whole", "ab" + e + e, 3, {"ab", e, e}},
      {"a character wider than the room", e + e, 1, {e, e}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(splittext(c.text, c.room), c.pieces) << c.name;
}

TEST(SplitText, RoomCountsTheAddressTheServerPutsInFront) {
  szNickName = {"nick", "nick_"};
  wnick = 0;
  // ":nick!user@host.example PRIVMSG #chan :" and "\r\n".
  myuserhost = "user@host.example";
  EXPECT_EQ(textroom("PRIVMSG", "#chan", 0), 512u - 39u - 2u);
  EXPECT_EQ(textroom("PRIVMSG", "#chan", 9), 512u - 39u - 2u - 9u);
  // Unknown: the longest user name and host.
  myuserhost.clear();
  EXPECT_EQ(textroom("PRIVMSG", "#chan", 0), 512u - (39u - 17u + 74u) - 2u);
  myuserhost = "@host.example";
  EXPECT_EQ(textroom("PRIVMSG", "#chan", 0), 512u - (39u - 4u + 10u) - 2u);
}

}  // namespace
}  // namespace quib::test
