#pragma once
// Reading the DCC requests that arrive inside CTCP messages: CHAT and SEND
// offers, RESUME and ACCEPT. Pure functions of the request text; what the
// sender's fields may point at is judged in dcc/checks.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/address.h"

namespace quib::dcc {

// At most 700 bytes of the request, split at runs of blanks; token 0 is the
// delimiter byte with "DCC", token 1 the keyword, at most 41 more follow.
// A delimiter byte that closes the request is not part of the last token.
std::vector<std::string> dcctokens(std::string_view text);

// A decimal number of digits only, at most max; nothing for anything else
// (signs, blanks, letters and numbers that would not fit are refused rather
// than read as something they are not).
std::optional<std::uint64_t> dccnumber(std::string_view text, std::uint64_t max);

inline constexpr std::uint64_t kMostPort = 0xFFFFFFFFull;  // judged by the checks, never wrapped
inline constexpr std::uint64_t kMostSize = 0x7FFFFFFFFFFFFFFFull;

// The address is the DCC number form (IPv4) or, as clients on IPv6
// connections send it, an address text; an IPv4 address written as IPv6
// ("::ffff:192.0.2.1") is that IPv4 address.
struct ChatOffer {
  NetAddress address;
  std::uint64_t port = 0;
};
// "DCC CHAT chat address port"; nothing when a field is missing or not a number.
std::optional<ChatOffer> parsechatoffer(const std::vector<std::string>& tokens);

struct SendOffer {
  std::string name;  // as offered, quotes dropped; may still hold folders
  NetAddress address;
  std::uint64_t port = 0;
  std::uint64_t size = 0;  // 0: not announced
};
inline constexpr std::size_t kMostNameLength = 359;
// "DCC SEND name address port [size]", the name possibly in double quotes
// over several tokens.
std::optional<SendOffer> parsesendoffer(const std::vector<std::string>& tokens);

// "DCC RESUME file port position" and "DCC ACCEPT file port position"; the
// file token may be missing.
struct ResumePoint {
  std::uint64_t port = 0;
  std::uint64_t position = 0;
};
std::optional<ResumePoint> parseresume(const std::vector<std::string>& tokens);

}  // namespace quib::dcc
