// Address forms: dotted text, the DCC number and byte order.

#include "net/address.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quib {
namespace {

struct Form {
  const char* dotted;
  std::uint32_t address;
  const char* dcc;
};

TEST(AddressForms, DottedAndDccNumberRoundTrip) {
  const Form cases[] = {
      {"0.0.0.0", 0u, "0"},
      {"0.0.0.255", 255u, "255"},
      {"1.2.3.4", 16909060u, "16909060"},
      {"127.0.0.1", 2130706433u, "2130706433"},
      {"192.168.1.10", 3232235786u, "3232235786"},
      {"255.255.255.255", 4294967295u, "4294967295"},
  };
  for (const Form& f : cases) {
    SCOPED_TRACE(f.dotted);
    EXPECT_EQ(dottedToAddress(f.dotted), f.address);
    EXPECT_EQ(addressToDotted(f.address), f.dotted);
    EXPECT_EQ(dccNumber(f.address), f.dcc);
    EXPECT_EQ(parseDccNumber(f.dcc), f.address);
  }
}

TEST(AddressForms, MalformedTextGivesNoAddress) {
  for (const char* text : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1.2.3.4 ", " 1.2.3.4",
                           "1..2.3", "irc.example.net"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(dottedToAddress(text).has_value());
  }
  EXPECT_FALSE(dottedToAddress(std::string_view("1.2.3.4\0x", 9)).has_value());
  for (const char* text :
       {"", "-1", "+1", " 1", "1 ", "12a", "4294967296", "99999999999", "18446744073709551617"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseDccNumber(text).has_value());
  }
}

TEST(AddressForms, NetworkOrderPutsTheMostSignificantByteFirst) {
  std::uint32_t n32 = hostToNet32(0x01020304);
  std::uint16_t n16 = hostToNet16(0x0102);
  unsigned char b32[4], b16[2];
  std::memcpy(b32, &n32, 4);
  std::memcpy(b16, &n16, 2);
  EXPECT_EQ(b32[0], 1);
  EXPECT_EQ(b32[3], 4);
  EXPECT_EQ(b16[0], 1);
  EXPECT_EQ(b16[1], 2);
  EXPECT_EQ(netToHost32(n32), 0x01020304u);
  EXPECT_EQ(netToHost16(n16), 0x0102);
}

}  // namespace
}  // namespace quib
