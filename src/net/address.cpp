#include "net/address.h"

#include <arpa/inet.h>
#include <fmt/format.h>

namespace quib {

std::uint16_t hostToNet16(std::uint16_t value) {
  return htons(value);
}
std::uint16_t netToHost16(std::uint16_t value) {
  return ntohs(value);
}
std::uint32_t hostToNet32(std::uint32_t value) {
  return htonl(value);
}
std::uint32_t netToHost32(std::uint32_t value) {
  return ntohl(value);
}

std::optional<std::uint32_t> dottedToAddress(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  in_addr a{};
  if (::inet_pton(AF_INET, std::string(text).c_str(), &a) != 1) return std::nullopt;
  return ntohl(a.s_addr);
}

std::string addressToDotted(std::uint32_t address) {
  return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 255, (address >> 8) & 255,
                     address & 255);
}

std::string dccNumber(std::uint32_t address) {
  return std::to_string(address);
}

std::optional<std::uint32_t> parseDccNumber(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<NetAddress> ipv6ToAddress(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  NetAddress a;
  a.ipv6 = true;
  if (::inet_pton(AF_INET6, std::string(text).c_str(), a.v6.data()) != 1) return std::nullopt;
  return a;
}

std::optional<NetAddress> literalAddress(std::string_view text) {
  if (const std::optional<std::uint32_t> v4 = dottedToAddress(text)) return NetAddress{false, *v4, {}};
  return ipv6ToAddress(text);
}

std::string addressText(const NetAddress& address) {
  if (!address.ipv6) return addressToDotted(address.v4);
  char out[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET6, address.v6.data(), out, sizeof out);
  return out;
}

}  // namespace quib
