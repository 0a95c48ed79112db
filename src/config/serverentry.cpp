#include "config/serverentry.h"

#include <fmt/printf.h>

#include <random>

#include "config/listfile.h"
#include "config/profile.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

std::string szDesc, szHostName, szPassword, szGroup;
int Port = kDefaultPort;

namespace {

constexpr std::string_view kServerMark = "SERVER:";
constexpr std::string_view kGroupMark = "GROUP:";

int draw() {
  static std::minstd_rand generator(std::random_device{}());
  return std::uniform_int_distribution<int>(0, 14)(generator);
}

// The port at the start of text, up to the next "," or ":"; anything that is
// not a usable port gives the default.
int portAt(std::string_view text) {
  const long long n = toNumber(text.substr(0, text.find_first_of(",:")));
  return n > 0 && n <= 65535 ? static_cast<int>(n) : kDefaultPort;
}

// The offset in ports of a port drawn from its comma-separated list.
std::size_t drawPort(std::string_view ports, int previous) {
  const std::string_view list = ports.substr(0, ports.find(':'));
  if (list.find(',') == std::string_view::npos) return 0;
  std::size_t chosen = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    chosen = 0;
    for (int steps = draw(); steps > 0; --steps) {
      const std::size_t comma = list.find(',', chosen);
      chosen = comma == std::string_view::npos ? 0 : comma + 1;
    }
    if (portAt(ports.substr(chosen)) != previous) break;
  }
  return chosen;
}

}  // namespace

void extractserv(std::string_view entry) {
  szDesc.clear();
  szGroup.clear();
  szHostName.clear();
  szPassword.clear();
  const int previous = Port;
  Port = kDefaultPort;
  if (entry.empty()) return;
  std::string_view rest = entry;
  if (const std::size_t at = rest.find(kServerMark); at != std::string_view::npos) {
    szDesc = rest.substr(0, at);
    rest.remove_prefix(at + kServerMark.size());
  }
  if (const std::size_t at = rest.find(kGroupMark); at != std::string_view::npos) {
    szGroup = rest.substr(at + kGroupMark.size());
    rest = rest.substr(0, at);
  }
  const std::size_t colon = rest.find(':');
  szHostName = rest.substr(0, colon);
  if (szDesc.empty()) szDesc = szHostName;
  if (colon == std::string_view::npos) return;
  const std::string_view ports = rest.substr(colon + 1);
  const std::size_t chosen = drawPort(ports, previous);
  Port = portAt(ports.substr(chosen));
  const std::size_t passwordColon = ports.find(':', chosen);
  if (passwordColon != std::string_view::npos) szPassword = ports.substr(passwordColon + 1);
}

std::string storedEntry(std::string_view entry) {
  std::string_view head, rest = entry, tail;
  if (const std::size_t at = rest.find(kServerMark); at != std::string_view::npos) {
    head = rest.substr(0, at + kServerMark.size());
    rest.remove_prefix(at + kServerMark.size());
  }
  if (const std::size_t at = rest.find(kGroupMark); at != std::string_view::npos) {
    tail = rest.substr(at);
    rest = rest.substr(0, at);
  }
  // host ":" ports, and nothing after the ports.
  if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos)
    rest = rest.substr(0, rest.find(':', colon + 1));
  return std::string(head) + std::string(rest) + std::string(tail);
}

bool savesetup() {
  std::vector<ProfileKey> keys = {
      {"user", szUser}, {"email", szEmail}, {"nick", szNickName[0]}, {"anick", szNickName[1]}};
  // Passwords never go into the settings in the clear, so the current one is left out.
  if (!szDesc.empty() && !szHostName.empty()) {
    std::string host = fmt::sprintf("%sSERVER:%s:%d", szDesc, szHostName, Port);
    if (!szGroup.empty()) host += std::string(kGroupMark) + szGroup;
    keys.push_back({"host", host});
  }
  const bool quib = replaceProfileSection("Quib", keys, szINI);
  LineList stored;
  for (const LineNode& node : szhost) stored.aline(storedEntry(node.text), false, node.value);
  const bool servers = rewriteSection("Servers", "n", stored, szServersFile);
  return quib && servers;
}

}  // namespace quib
