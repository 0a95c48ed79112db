/*
 * Checks how the tokens of a server's 005 line steer the splitting of mode strings, the ranking of
 * prefixes and the parsing of NAMES entries. In the table test, words() cuts up a row's tokens,
 * readServerSupport() stores them in the state behind serverSupport(), and show() flattens what
 * splitChannelModes() returns into one string to compare. That state is shared, so every test and
 * every table row resets it first. Without a reset, a further readServerSupport() builds on what
 * is there, which the last test relies on.
 */
#include "irc/isupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/channelname.h"

namespace quib {
namespace {

// The words are views into the caller's text, which must outlive them. An empty line gives no
// words, so the rows without tokens run on the defaults.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    out.push_back(line.substr(0, blank));
    line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  }
  return out;
}

// Each server's 005 tokens, then a mode line and what it does to whom.
struct ModeCase {
  const char* server;
  const char* isupport;
  const char* modes;
  std::vector<std::string> parameters;
  const char* expected;  // sign letter kind[=parameter] ...
};

// A to D are the four comma-separated groups of CHANMODES in their order; P stands for a mode from
// PREFIX.
char kindLetter(ModeChange::Kind kind) {
  switch (kind) {
    case ModeChange::Kind::Prefix:
      return 'P';
    case ModeChange::Kind::List:
      return 'A';
    case ModeChange::Kind::Param:
      return 'B';
    case ModeChange::Kind::SetParam:
      return 'C';
    case ModeChange::Kind::Flag:
      return 'D';
  }
  return '?';
}

// A change that had no sign is written with 0, so "ob" with a and m reads "0oP=a 0bA=m".
std::string show(const std::vector<ModeChange>& changes) {
  std::string out;
  for (const ModeChange& c : changes) {
    if (!out.empty()) out += ' ';
    out += c.sign ? c.sign : '0';
    out += c.letter;
    out += kindLetter(c.kind);
    if (c.hasParameter) out += "=" + c.parameter;
  }
  return out;
}

constexpr const char* kInspircd =
    "AWAYLEN=200 CASEMAPPING=ascii CHANLIMIT=#:20 CHANMODES=IXbeg,k,FHJLfjl,ACKMNOPQRSTcimnprstz "
    "CHANNELLEN=64 CHANTYPES=# ELIST=CMNTU EXCEPTS=e EXTBAN=,ACNOQRSTUacjmnprz HOSTLEN=64 "
    "INVEX=I KEYLEN=32 KICKLEN=255 LINELEN=512 MAXLIST=I:100,X:100,b:100,e:100,g:100 "
    "MAXTARGETS=20 MODES=20 MONITOR=30 NAMESX NETWORK=Quib NICKLEN=30 "
    "PREFIX=(qaohv)~&@%+ SAFELIST STATUSMSG=~&@%+ UHNAMES";
constexpr const char* kNgircd =
    "RFC2812 IRCD=ngIRCd CHARSET=UTF-8 CASEMAPPING=ascii PREFIX=(qaohv)~&@%+ CHANTYPES=#&+ "
    "CHANMODES=beI,k,l,imMnOPQRstVz CHANLIMIT=#&+:10";
constexpr const char* kSolanum =
    "FNC WHOX ETRACE KNOCK SAFELIST ELIST=CMNTU CALLERID=g MONITOR=100 CHANTYPES=# EXCEPTS "
    "INVEX CHANMODES=eIbq,k,flj,CFLMPQRSTcgimnprstuz CHANLIMIT=#:250 PREFIX=(ov)@+ MAXLIST=bqeI:100";

TEST(ServerSupport, ModeStringsFollowTheServersKinds) {
  // Parameters are used up from left to right, so a wrong kind shows as a shifted parameter. In
  // "+Ie-f+Hz" the unset f takes none, which leaves 3:10 for H. A prefix or list mode with no
  // parameter left is dropped: "+ge" with one mask yields only g. The letter q is a prefix on
  // ngircd but a list on solanum, and h, which solanum does not announce, counts as a flag.
  const std::vector<ModeCase> cases = {
      {"none", "", "+ov-b+kl", {"a", "b", "*!*@x", "key", "5"}, "+oP=a +vP=b -bA=*!*@x +kB=key +lC=5"},
      {"none", "", "+o", {}, ""},
      {"none", "", "-l+i", {"unused"}, "-lC +iD"},
      {"none", "", "-k+h", {"key", "who"}, "-kB=key +hD"},
      {"none", "", "ob+n", {"a", "m"}, "0oP=a 0bA=m +nD"},
      {"inspircd", kInspircd, "+hv", {"voic", "plain"}, "+hP=voic +vP=plain"},
      {"inspircd", kInspircd, "+qa-h", {"own", "adm", "half"}, "+qP=own +aP=adm -hP=half"},
      {"inspircd", kInspircd, "+Ie-f+Hz", {"x!*@*", "y!*@*", "3:10"}, "+IA=x!*@* +eA=y!*@* -fC +HC=3:10 +zD"},
      {"inspircd", kInspircd, "+ge", {"bad"}, "+gA=bad"},
      {"ngircd", kNgircd, "+qV", {"own"}, "+qP=own +VD"},
      {"solanum", kSolanum, "+qh-o", {"quiet!*@*", "who"}, "+qA=quiet!*@* +hD -oP=who"},
      {"solanum", kSolanum, "+j", {"3:5"}, "+jC=3:5"},
  };
  for (const ModeCase& c : cases) {
    resetServerSupport();
    readServerSupport(words(c.isupport));
    EXPECT_EQ(show(splitChannelModes(serverSupport(), c.modes, c.parameters)), c.expected)
        << c.server << " " << c.modes;
  }
}

TEST(ServerSupport, PrefixesRankAndSplitNamesEntries) {
  resetServerSupport();
  readServerSupport(words(kInspircd));
  const ServerSupport& s = serverSupport();
  EXPECT_EQ(prefixRankOfChar(s, '~'), 0u);
  EXPECT_EQ(prefixRankOfChar(s, '%'), 3u);
  // An unknown character ranks just past the five known prefixes, hence 5.
  EXPECT_EQ(prefixRankOfChar(s, 'x'), 5u);
  EXPECT_EQ(prefixRankOfMode(s, 'v'), 4u);
  EXPECT_TRUE(isChannelType('#'));
  EXPECT_FALSE(isChannelType('&'));
  EXPECT_EQ(s.statusMsg, "~&@%+");
  EXPECT_TRUE(s.namesx && s.uhnames && s.monitor);

  // Every leading prefix character is turned into its mode letter, and the first ! ends the nick.
  const NamesEntry multi = splitNamesEntry(s, "~@+peer!id@host.example");
  EXPECT_EQ(multi.modes, "qov");
  EXPECT_EQ(multi.nick, "peer");
  EXPECT_EQ(multi.address, "id@host.example");
  const NamesEntry plain = splitNamesEntry(s, "plain");
  EXPECT_EQ(plain.modes, "");
  EXPECT_EQ(plain.nick, "plain");
  EXPECT_EQ(plain.address, "");
}

TEST(ServerSupport, MalformedValuesKeepWhatWasKnown) {
  resetServerSupport();
  // The first PREFIX has three modes for two characters and the second has no parentheses, so both
  // are passed over and the default stays; CHANTYPES after them is still read.
  readServerSupport(words("PREFIX=(qov)~@ PREFIX=ov@+ CHANTYPES=#&"));
  EXPECT_EQ(serverSupport().prefixModes, "ov");
  EXPECT_EQ(serverSupport().prefixChars, "@+");
  EXPECT_EQ(channelType("&x"), '&');
  EXPECT_EQ(channelType("+x"), 0);
  // An empty PREFIX is valid and means no prefixes at all, so @ stays part of the nick.
  readServerSupport(words("PREFIX="));
  EXPECT_EQ(splitNamesEntry(serverSupport(), "@op").nick, "@op");
  // A leading minus withdraws a token, and the last word on it counts.
  readServerSupport(words("-NAMESX NAMESX -NAMESX"));
  EXPECT_FALSE(serverSupport().namesx);
}

}  // namespace
}  // namespace quib
