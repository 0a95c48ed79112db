// Reading DCC requests and judging what they point at.
#include <gtest/gtest.h>

#include <filesystem>

#include "dcc/checks.h"
#include "dcc/offer.h"
#include "support/tempdir.h"

namespace quib::dcc {
namespace {

TEST(DccTokens, SplitsAtRunsOfBlanksAndDropsTheClosingDelimiter) {
  EXPECT_EQ(dcctokens("\x01""DCC  CHAT chat   16909060 1024\x01"),
            (std::vector<std::string>{"\x01""DCC", "CHAT", "chat", "16909060", "1024"}));
  // Only 700 bytes and 43 tokens are read.
  std::string many = "\x01""DCC SEND";
  for (int i = 0; i < 60; ++i) many += " x";
  EXPECT_EQ(dcctokens(many).size(), 43u);
  EXPECT_EQ(dcctokens(std::string(2000, 'a')).front().size(), 700u);
}

TEST(DccNumber, TakesDigitsOnlyAndNeverWraps) {
  struct Case {
    const char* text;
    std::uint64_t max;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"1024", 65535, 1024},
      {"65536", kMostPort, 65536},  // kept as it is, for the checks to refuse
      {"4294967295", 0xFFFFFFFFu, 4294967295u},
      {"4294967296", 0xFFFFFFFFu, std::nullopt},
      {"9223372036854775807", kMostSize, kMostSize},
      {"9223372036854775808", kMostSize, std::nullopt},
      {"99999999999999999999", kMostSize, std::nullopt},
      {"-5", kMostSize, std::nullopt},
      {"+5", kMostSize, std::nullopt},
      {"12ab", kMostSize, std::nullopt},
      {"", kMostSize, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dccnumber(c.text, c.max), c.value) << c.text;
}

TEST(ChatOffer, NeedsAnAddressAndAPortThatAreNumbers) {
  const auto offer = parsechatoffer(dcctokens("\x01""DCC CHAT chat 16909060 1024\x01"));
  ASSERT_TRUE(offer);
  EXPECT_EQ(addressText(offer->address), "1.2.3.4");
  EXPECT_EQ(offer->port, 1024u);
  for (const char* bad : {"\x01""DCC CHAT chat 16909060\x01", "\x01""DCC CHAT chat\x01",
                          "\x01""DCC CHAT chat host.example 1024\x01",
                          "\x01""DCC CHAT chat 16909060 port\x01"})
    EXPECT_FALSE(parsechatoffer(dcctokens(bad))) << bad;
}

// Clients on IPv6 connections write their address as text.
TEST(ChatOffer, AnAddressTextIsReadInItsFamily) {
  const struct {
    const char* text;
    std::optional<std::string> address;
    bool ipv6;
  } cases[] = {
      {"\x01""DCC CHAT chat ::1 1024\x01", "::1", true},
      {"\x01""DCC SEND f 2001:DB8::1 1024 5\x01", "2001:db8::1", true},
      {"\x01""DCC SEND \"a b\" fe80::1:2 1024\x01", "fe80::1:2", true},
      // An IPv4 address written as IPv6 is that IPv4 address.
      {"\x01""DCC CHAT chat ::ffff:192.0.2.7 1024\x01", "192.0.2.7", false},
      {"\x01""DCC SEND f ::FFFF:127.0.0.1 1024 5\x01", "127.0.0.1", false},
      {"\x01""DCC CHAT chat ::ffff:1.2.3 1024\x01", std::nullopt, false},
      {"\x01""DCC CHAT chat 1:2:3:4:5:6:7:8:9 1024\x01", std::nullopt, false},
      {"\x01""DCC CHAT chat [::1] 1024\x01", std::nullopt, false},
      {"\x01""DCC SEND f ::1%eth0 1024\x01", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto tokens = dcctokens(c.text);
    std::optional<NetAddress> got;
    if (tokens[1] == "CHAT") {
      if (const auto offer = parsechatoffer(tokens)) got = offer->address;
    } else if (const auto offer = parsesendoffer(tokens)) {
      got = offer->address;
    }
    ASSERT_EQ(got.has_value(), c.address.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(addressText(*got), *c.address) << c.text;
    EXPECT_EQ(got->ipv6, c.ipv6) << c.text;
  }
}

TEST(SendOffer, ReadsPlainAndQuotedNamesWithTheirFields) {
  struct Case {
    const char* text;
    std::string name;
    std::uint64_t port, size;
  } cases[] = {
      {"\x01""DCC SEND big50.bin 2130706433 60039 52428800\x01", "big50.bin", 60039, 52428800},
      {"\x01""DCC SEND \"with space.bin\" 2130706433 39465 1000\x01", "with space.bin", 39465, 1000},
      {"\x01""DCC SEND \"c:\\x\\my   file.txt\" 2130706433 1025 7\x01", "c:\\x\\my file.txt", 1025, 7},
      {"\x01""DCC SEND \"one\" 2130706433 1025\x01", "one", 1025, 0},  // size not announced
      {"\x01""DCC SEND a.zip 2130706433 1025 6000000000\x01", "a.zip", 1025, 6000000000},
  };
  for (const Case& c : cases) {
    const auto offer = parsesendoffer(dcctokens(c.text));
    ASSERT_TRUE(offer) << c.text;
    EXPECT_EQ(offer->name, c.name);
    EXPECT_EQ(addressText(offer->address), "127.0.0.1");
    EXPECT_EQ(offer->port, c.port);
    EXPECT_EQ(offer->size, c.size);
  }
}

TEST(SendOffer, RefusesMalformedOffers) {
  const std::string longName(1000, 'n');
  const std::string cases[] = {
      "\x01""DCC SEND a.zip 2130706433\x01",                     // no port
      "\x01""DCC SEND a.zip\x01",                                // nothing after the name
      "\x01""DCC SEND \"open name 2130706433 1025 10\x01",       // quote never closes
      "\x01""DCC SEND \"a b\" 2130706433\x01",                   // no port after a quoted name
      "\x01""DCC SEND a.zip 2130706433 1025 -1\x01",             // negative size
      "\x01""DCC SEND a.zip 2130706433 1025 9223372036854775808\x01",  // beyond 2^63
      "\x01""DCC SEND a.zip 2130706433 1025 10k\x01",            // not a number
      "\x01""DCC SEND a.zip 2130706433 1025 10 extra\x01",       // a token too many
      "\x01""DCC SEND a.zip 127.0.0.1 1025 10\x01",              // address not in number form
      "\x01""DCC SEND " + longName + " 2130706433 1025 10\x01",  // name too long
  };
  for (const std::string& c : cases) EXPECT_FALSE(parsesendoffer(dcctokens(c))) << c;
}

TEST(ResumePoint, TakesPortAndPositionWithOrWithoutTheFileToken) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> port, position;
  } cases[] = {
      {"\x01""DCC RESUME file.ext 41909 26214400\x01", 41909, 26214400},
      {"\x01""DCC ACCEPT big50.bin 41909 6000000000\x01", 41909, 6000000000},
      {"\x01""DCC RESUME 41909 1000\x01", 41909, 1000},
      {"\x01""DCC RESUME 41909\x01", std::nullopt, std::nullopt},
      {"\x01""DCC RESUME file.ext x 1000\x01", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto point = parseresume(dcctokens(c.text));
    EXPECT_EQ(point.has_value(), c.port.has_value()) << c.text;
    if (point && c.port) {
      EXPECT_EQ(point->port, *c.port);
      EXPECT_EQ(point->position, *c.position);
    }
  }
}

TEST(PeerFileName, KeepsOnlyAPlainNameInsideTheGetFolder) {
  struct Case {
    const char* offered;
    std::optional<std::string> name;
  } cases[] = {
      {"notes.txt", "notes.txt"},
      {"../../.bashrc", std::nullopt},
      {"/etc/passwd", "passwd"},
      {"..\\..\\quib.ini", "quib.ini"},  // judged again by the target check
      {"c:\\x\\my file.txt", "my file.txt"},
      {"C:autoexec.bat", "autoexec.bat"},
      {"dir/", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {".profile", std::nullopt},
      {"bad\x1b[2Jname", std::nullopt},
      {"tab\tname", std::nullopt},
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(peerfilename(c.offered), c.name) << c.offered;
}

TEST(OfferAddress, RefusesAddressesAndPortsThatPointElsewhere) {
  struct Case {
    const char* address;
    std::uint64_t port;
    bool serverOnLoopback, allowed;
  } cases[] = {
      {"10.0.0.1", 1024, false, true},
      {"10.0.0.1", 65535, false, true},
      {"10.0.0.1", 65536, false, false},  // not wrapped to 0
      {"10.0.0.1", 65536 + 6667, false, false},
      {"10.0.0.1", 1023, false, false},
      {"10.0.0.1", 0, false, false},
      {"0.0.0.0", 4000, false, false},
      {"255.255.255.255", 4000, false, false},
      {"224.0.0.1", 4000, false, false},  // multicast
      {"239.255.255.255", 4000, false, false},
      {"127.0.0.1", 4000, false, false},  // loopback from a remote server
      {"127.0.0.1", 4000, true, true},
      {"2001:db8::7", 4000, false, true},
      {"2001:db8::7", 1023, false, false},
      {"::", 4000, false, false},
      {"ff02::1", 4000, false, false},  // multicast
      {"::1", 4000, false, false},
      {"::1", 4000, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(offeraddressok(*literalAddress(c.address), c.port, c.serverOnLoopback), c.allowed)
        << c.address << " port " << c.port;
}

TEST(TargetCheck, NeverLetsAReceivedFileReplaceTheClientsOwn) {
  test::TempDir home;
  const std::string folder = home.folder();
  std::filesystem::create_directory(home.path("download"));
  const std::vector<std::string> own = {home.path("quib.ini"), home.path("logs/status.log")};
  home.write("quib.ini", "[text]\n");
  std::filesystem::create_symlink(home.path("quib.ini"), home.path("download/link.txt"));
  struct Case {
    std::string target;
    bool allowed;
  } cases[] = {
      {home.path("download/a.zip"), true},
      {home.path("quib.ini"), false},
      {home.path("download/../quib.ini"), false},
      {home.path("download/link.txt"), false},  // a link onto the settings
      {home.path("logs/status.log"), false},
      {home.path("servers.INI"), false},
      {home.path("quib.hlp"), false},
      {home.path("photo.jpg"), true},  // a folder the user chose may be the program folder
      {home.path("download/other.ini"), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(targetallowed(c.target, folder, own), c.allowed) << c.target;
}

}  // namespace
}  // namespace quib::dcc
