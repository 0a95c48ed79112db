#pragma once
// IPv4 addresses: byte order, dotted text and the DCC number form; and the
// addresses a server connection may use, of either family.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quib {

std::uint16_t hostToNet16(std::uint16_t value);
std::uint16_t netToHost16(std::uint16_t value);
std::uint32_t hostToNet32(std::uint32_t value);
std::uint32_t netToHost32(std::uint32_t value);

// "a.b.c.d" with four decimal parts of 0 to 255 to an address in host order;
// nothing for anything else.
std::optional<std::uint32_t> dottedToAddress(std::string_view text);
std::string addressToDotted(std::uint32_t address);

// DCC requests carry an address as one unsigned decimal number,
// a*16777216 + b*65536 + c*256 + d.
std::string dccNumber(std::uint32_t address);
// Digits only, at most 4294967295; nothing for anything else.
std::optional<std::uint32_t> parseDccNumber(std::string_view text);

// An address of either family, for the server connection.
struct NetAddress {
  bool ipv6 = false;
  std::uint32_t v4 = 0;              // host order
  std::array<std::uint8_t, 16> v6{};  // network order
  bool operator==(const NetAddress&) const = default;
};
// An IPv6 address in its text form ("::1", "2001:db8::7"), without brackets.
std::optional<NetAddress> ipv6ToAddress(std::string_view text);
// A literal address of either family.
std::optional<NetAddress> literalAddress(std::string_view text);
std::string addressText(const NetAddress& address);

}  // namespace quib
