// Nick lists and mode lines under the prefixes and channel modes a server
// names in its 005 lines.
#include <gtest/gtest.h>

#include <string>

#include "app/entrypoints.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/isupport.h"
#include "irc/linefixture.h"
#include "irc/nicklist.h"

namespace quib::test {

namespace {

// PREFIX pairs the mode letters with the signs in order of rank: q is ~, a is &, o is @, h is %
// and v is +. The four groups of CHANMODES are list modes, modes that take a value both ways,
// modes that take one when set, and plain flags.
constexpr const char* kInspircd005 =
    ":irc.test 005 me CHANMODES=IXbeg,k,FHJLfjl,ACKMNOPQRSTcimnprstz CHANTYPES=# "
    "PREFIX=(qaohv)~&@%+ STATUSMSG=~&@%+ NAMESX UHNAMES :are supported by this server";

// What a 005 line teaches is kept beyond the test, so it is forgotten before and after each one;
// otherwise a test would run under the prefixes of the one before it.
class PrefixesTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    resetServerSupport();
  }
  void TearDown() override {
    resetServerSupport();
    LineTest::TearDown();
  }
  // The channel as the server's names reply leaves it.
  WindowRecord* joined(const std::string& names) {
    // Our own JOIN creates the window, 353 fills it and 366 ends the reply. Joining also sends a
    // MODE query; the bare sent() throws it away so that a test sees just the lines it causes.
    // ASSERT cannot be used in a function that returns a value, so the callers check the pointer
    // again.
    line(":me!m@h JOIN #quib");
    WindowRecord* rec = channelWindow("#quib");
    EXPECT_NE(rec, nullptr);
    line(":irc.test 353 me = #quib :" + names);
    line(":irc.test 366 me #quib :End of /NAMES list.");
    sent();
    return rec;
  }
  // The nick list as the window displays it, signs included, not the stored records.
  const Lines& box(const WindowRecord* rec) { return win.window(rec->handle).list; }
};

TEST_F(PrefixesTest, EveryPrefixRanksAndEveryLineFindsTheNickBehindIt) {
  line(kInspircd005);
  WindowRecord* rec = joined("&adm @opr %half +voic plain @multi ~peer me");
  ASSERT_NE(rec, nullptr);
  struct Step {
    const char* line;
    Lines nicks;
  };
  // Each step starts from the list the last one left; the first has no line and checks the names
  // reply itself. In "+hv voic :plain" the h goes to voic and the v to plain. In "+q-o half multi"
  // half rises from no sign to the top and multi drops among the plain nicks.
  const Step steps[] = {
      {"", {"~peer", "&adm", "@multi", "@opr", "%half", "+voic", "me", "plain"}},
      {":half!h@h PART #quib :bye", {"~peer", "&adm", "@multi", "@opr", "+voic", "me", "plain"}},
      {":half!h@h JOIN #quib", {"~peer", "&adm", "@multi", "@opr", "+voic", "half", "me", "plain"}},
      {":adm!a@h NICK :boss", {"~peer", "&boss", "@multi", "@opr", "+voic", "half", "me", "plain"}},
      {":peer!p@h QUIT :gone", {"&boss", "@multi", "@opr", "+voic", "half", "me", "plain"}},
      {":opr!o@h MODE #quib +hv voic :plain",
       {"&boss", "@multi", "@opr", "%voic", "+plain", "half", "me"}},
      {":opr!o@h MODE #quib +q-o half multi",
       {"~half", "&boss", "@opr", "%voic", "+plain", "me", "multi"}},
      {":opr!o@h KICK #quib half :out", {"&boss", "@opr", "%voic", "+plain", "me", "multi"}},
  };
  for (const Step& s : steps) {
    if (*s.line) line(s.line);
    EXPECT_EQ(box(rec), s.nicks) << s.line;
  }
  // Only o and v count as op and voice for the rest of the program.
  EXPECT_EQ(user("opr", rec, kNickStatus), kStatusOp);
  EXPECT_EQ(user("boss", rec, kNickStatus), kStatusNormal);
  // voic is shown with % since it was given h, but the v it came with still holds, and that is
  // what counts here.
  EXPECT_EQ(user("voic", rec, kNickStatus), kStatusVoice);
}

// A sign is cut off when the server named it as a prefix. "[", "_" and "`" belong to the nick and
// must stay, and "`quote" has nothing to cut.
TEST_F(PrefixesTest, ADoubleClickedNickGoesWithoutItsPrefix) {
  line(kInspircd005);
  WindowRecord* rec = joined("~peer &[adm] %_half `quote");
  ASSERT_NE(rec, nullptr);
  clicks.nicklist = "/raw WHOIS $1";
  Connected = true;
  for (const char* shown : {"~peer", "&[adm]", "%_half", "`quote"})
    NickListDoubleClick(rec->handle, shown);
  EXPECT_EQ(sent(), (Lines{"WHOIS peer", "WHOIS [adm]", "WHOIS _half", "WHOIS `quote"}));
}

TEST_F(PrefixesTest, PrefixModesNeverAskForTheChannelsModes) {
  line(kInspircd005);
  WindowRecord* rec = joined("@opr voic");
  ASSERT_NE(rec, nullptr);
  rec->modeQuery = 0;
  // Three modes with one nick each: voic ends up with q, a and h besides its v and shows the
  // highest, "~". If these were taken for channel settings, a MODE query would go out.
  line(":opr!o@h MODE #quib +qah voic voic voic");
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(box(rec), (Lines{"~voic", "@opr"}));
  // A list mode takes its mask, a setting its value; the flag asks again.
  line(":opr!o@h MODE #quib +eFz x!*@* 5:10");
  EXPECT_EQ(sent(), Lines{"MODE #quib"});
  EXPECT_EQ(box(rec), (Lines{"~voic", "@opr"}));
}

TEST_F(PrefixesTest, EveryPrefixOfANamesxEntryIsKept) {
  line(kInspircd005);
  // The 005 line comes twice, yet the two PROTOCTL requests are sent once.
  line(kInspircd005);
  EXPECT_EQ(sent(), (Lines{"PROTOCTL NAMESX", "PROTOCTL UHNAMES"}));
  opt.mil = 1;
  // An entry holds all signs of a nick and its address. The address is cut off for the list and
  // the highest sign is shown, but the lower ones are remembered for when it is taken away.
  WindowRecord* rec = joined("~@+peer!p@peer.example @+multi!m@multi.example me!m@h");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(box(rec), (Lines{"~peer", "@multi", "me"}));
  line(":opr!o@h MODE #quib -q peer");
  EXPECT_EQ(box(rec), (Lines{"@multi", "@peer", "me"}));
  // The sign changes within the word and the nicks are used up in order: peer loses o and falls
  // back to its v, me gains o, multi loses o and falls back to v.
  line(":opr!o@h MODE #quib -o+o-o peer me multi");
  EXPECT_EQ(box(rec), (Lines{"@me", "+multi", "+peer"}));
  line(":opr!o@h MODE #quib -v peer");
  EXPECT_EQ(box(rec), (Lines{"@me", "+multi", "peer"}));
}

// With CHANTYPES=#! the "!" begins a channel and "&" does not, the reverse of the default. The
// accepted join is followed by a mode query, the other by a PART.
TEST_F(PrefixesTest, ChannelsAreNamedByTheServersChannelTypes) {
  line(":irc.test 005 me CHANTYPES=#! :are supported by this server");
  line(":me!m@h JOIN !sAFE1");
  const WindowRecord* rec = channelWindow("!sAFE1");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, WindowKind::Channel);
  line(":bob!b@h PRIVMSG !sAFE1 :hello");
  EXPECT_EQ(last(rec->handle), "<bob> hello");
  // "&" begins no channel here: a JOIN of it is left at once.
  line(":me!m@h JOIN &local");
  EXPECT_EQ(channelWindow("&local"), nullptr);
  EXPECT_EQ(sent(), (Lines{"MODE !sAFE1", "PART &local"}));
}

// A target such as "@#quib" reaches part of the channel. Its text belongs in the window of #quib,
// with the full target in the sender's label so that it is not mistaken for a message to everyone.
TEST_F(PrefixesTest, TextForTheOpsOfAChannelShowsInTheChannel) {
  line(kInspircd005);
  WindowRecord* rec = joined("@me bob");
  ASSERT_NE(rec, nullptr);
  line(":bob!b@h PRIVMSG @#quib :ops only");
  EXPECT_EQ(last(rec->handle), "<bob:@#quib> ops only");
  line(":bob!b@h NOTICE %#quib :halfops and up");
  EXPECT_EQ(last(rec->handle), "-bob:%#quib- halfops and up");
  line(":bob!b@h PRIVMSG #quib :everyone");
  EXPECT_EQ(last(rec->handle), "<bob> everyone");
  // A prefix the server did not name makes no channel of it.
  EXPECT_EQ(statusPrefixLength("!#quib"), 0u);
  EXPECT_EQ(statusPrefixLength("@"), 0u);
  // The length counts the signs before the channel name, two in "@+#quib". Signs with no channel
  // after them, as in "@" alone, count as 0.
  EXPECT_EQ(statusPrefixLength("@+#quib"), 2u);
}

// Without a 005 line just @ and + are signs. "%odd" is then a plain nick that begins with "%" and
// sorts before "plain" by that character, and +h gives no sign to anyone.
TEST_F(PrefixesTest, WithoutA005TheListKnowsOpsAndVoices) {
  WindowRecord* rec = joined("@op +voice %odd plain");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(box(rec), (Lines{"@op", "+voice", "%odd", "plain"}));
  line(":op!o@h MODE #quib +h plain");
  EXPECT_EQ(box(rec), (Lines{"@op", "+voice", "%odd", "plain"}));
}

}  // namespace

}  // namespace quib::test
