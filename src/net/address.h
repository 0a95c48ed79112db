#pragma once
// IPv4 addresses: byte order, dotted text and the DCC number form.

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

}  // namespace quib
