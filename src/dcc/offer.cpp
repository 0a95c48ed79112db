// Reading DCC requests.
#include "dcc/offer.h"

#include <algorithm>
#include <iterator>

#include "net/address.h"
#include "util/text.h"

namespace quib::dcc {

namespace {

constexpr std::size_t kMostRequest = 700;
constexpr std::size_t kMostTokens = 43;

// The quoted name that starts at token first; where it ends goes to last.
std::optional<std::string> quotedname(const std::vector<std::string>& tokens, std::size_t first,
                                      std::size_t* last) {
  std::string name;
  for (std::size_t at = first; at < tokens.size(); ++at) {
    std::string_view piece = tokens[at];
    if (at == first)
      piece.remove_prefix(1);
    else
      name += ' ';
    const std::size_t quote = piece.find('"');
    name.append(piece.substr(0, quote));
    if (quote != std::string_view::npos) {
      *last = at;
      return name;
    }
    if (name.size() > kMostNameLength) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> dcctokens(std::string_view text) {
  text = text.substr(0, kMostRequest);
  if (text.size() > 1 && text.back() == '\x01') text.remove_suffix(1);
  return blankWords(text, kMostTokens);
}

std::optional<std::uint64_t> dccnumber(std::string_view text, std::uint64_t max) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

namespace {

std::optional<NetAddress> offeraddress(std::string_view text) {
  if (text.find(':') == std::string_view::npos) {
    const auto number = dccnumber(text, 0xFFFFFFFFu);
    if (!number) return std::nullopt;
    return NetAddress{false, static_cast<std::uint32_t>(*number), {}};
  }
  std::optional<NetAddress> six = ipv6ToAddress(text);
  if (!six) return std::nullopt;
  static constexpr std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (!std::equal(std::begin(kMapped), std::end(kMapped), six->v6.begin())) return six;
  return NetAddress{false,
                    std::uint32_t{six->v6[12]} << 24 | std::uint32_t{six->v6[13]} << 16 |
                        std::uint32_t{six->v6[14]} << 8 | six->v6[15],
                    {}};
}

}  // namespace

std::optional<ChatOffer> parsechatoffer(const std::vector<std::string>& tokens) {
  if (tokens.size() < 5) return std::nullopt;
  const auto address = offeraddress(tokens[3]);
  const auto port = dccnumber(tokens[4], kMostPort);
  if (!address || !port) return std::nullopt;
  return ChatOffer{*address, *port};
}

std::optional<SendOffer> parsesendoffer(const std::vector<std::string>& tokens) {
  if (tokens.size() < 5) return std::nullopt;
  SendOffer offer;
  std::size_t last = 2;
  if (tokens[2].front() == '"') {
    const auto name = quotedname(tokens, 2, &last);
    if (!name) return std::nullopt;
    offer.name = *name;
  } else {
    offer.name = tokens[2];
  }
  if (offer.name.size() > kMostNameLength || last + 2 >= tokens.size()) return std::nullopt;
  const auto address = offeraddress(tokens[last + 1]);
  const auto port = dccnumber(tokens[last + 2], kMostPort);
  if (!address || !port) return std::nullopt;
  offer.address = *address;
  offer.port = *port;
  // A name, an address, a port and at most a size: a longer offer is
  // not one we know how to answer.
  if (last + 4 < tokens.size()) return std::nullopt;
  if (last + 3 < tokens.size()) {
    const auto size = dccnumber(tokens[last + 3], kMostSize);
    if (!size) return std::nullopt;
    offer.size = *size;
  }
  return offer;
}

std::optional<ResumePoint> parseresume(const std::vector<std::string>& tokens) {
  if (tokens.size() < 4) return std::nullopt;
  const std::size_t at = tokens.size() > 4 ? 3 : 2;
  const auto port = dccnumber(tokens[at], kMostPort);
  const auto position = dccnumber(tokens[at + 1], kMostSize);
  if (!port || !position) return std::nullopt;
  return ResumePoint{*port, *position};
}

}  // namespace quib::dcc
