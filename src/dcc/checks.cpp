// Checks on what a peer offers.
#include "dcc/checks.h"

#include <array>
#include <filesystem>

#include "util/text.h"

namespace quib::dcc {

namespace fs = std::filesystem;

std::optional<std::string> peerfilename(std::string_view offered) {
  const std::size_t slash = offered.find_last_of("/\\");
  if (slash != std::string_view::npos) offered.remove_prefix(slash + 1);
  if (offered.size() >= 2 && isLetter(offered[0]) && offered[1] == ':') offered.remove_prefix(2);
  if (offered.empty() || offered.front() == '.') return std::nullopt;
  for (unsigned char c : offered)
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  return std::string(offered);
}

bool offeraddressok(const NetAddress& address, std::uint64_t port, bool serverOnLoopback) {
  if (port < 1024 || port > 65535) return false;
  if (address.ipv6) {
    static constexpr std::array<std::uint8_t, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0,
                                                            0, 0, 0, 0, 0, 0, 0, 1};
    if (address.v6 == std::array<std::uint8_t, 16>{} || address.v6[0] == 0xFF) return false;
    return serverOnLoopback || address.v6 != kLoopback;
  }
  const std::uint32_t v4 = address.v4;
  if (v4 == 0 || v4 == 0xFFFFFFFFu || (v4 >> 28) == 0xE) return false;
  return serverOnLoopback || (v4 >> 24) != 127;
}

namespace {

// The path as the system would resolve it; a missing last part is kept as
// written below its resolved folder.
fs::path resolved(const std::string& path) {
  fs::path p(path);
  if (!p.has_filename()) p = p.parent_path();  // "folder/" is the folder
  std::error_code error;
  fs::path full = fs::weakly_canonical(fs::absolute(p, error), error);
  return error ? p.lexically_normal() : full;
}

}  // namespace

bool targetallowed(const std::string& target, const std::string& programFolder,
                   const std::vector<std::string>& ownFiles) {
  const fs::path where = resolved(target);
  for (const std::string& own : ownFiles)
    if (!own.empty() && resolved(own) == where) return false;
  if (where.parent_path() != resolved(programFolder)) return true;
  const std::string extension = toLower(where.extension().string());
  return extension != ".ini" && extension != ".hlp";
}

}  // namespace quib::dcc
