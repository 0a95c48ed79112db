#include "config/serverentry.h"

#include <fmt/printf.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "config/listfile.h"
#include "config/profile.h"
#include "config/secrets.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

std::string szDesc, szHostName, szPassword, szGroup;
int Port = kDefaultPort;
bool ServerTls = false;
std::string szCHN;

namespace {

constexpr std::string_view kServerMark = "SERVER:";
constexpr std::string_view kGroupMark = "GROUP:";
constexpr std::size_t kGroupMax = 20;

std::minstd_rand& generator() {
  static std::minstd_rand g(std::random_device{}());
  return g;
}

int draw() {
  return std::uniform_int_distribution<int>(0, 14)(generator());
}

// Where the parts of an entry lie: the description before "SERVER:", then
// host ":" ports [":" password] up to "GROUP:".
struct EntryLayout {
  std::string_view description, rest, group;
  bool marked = false;     // has "SERVER:"
  std::size_t restAt = 0;  // offset of rest in the entry
};

EntryLayout layoutOf(std::string_view entry) {
  EntryLayout l;
  l.rest = entry;
  if (const std::size_t at = entry.find(kServerMark); at != std::string_view::npos) {
    l.marked = true;
    l.description = entry.substr(0, at);
    l.restAt = at + kServerMark.size();
    l.rest = entry.substr(l.restAt);
  }
  if (const std::size_t at = l.rest.find(kGroupMark); at != std::string_view::npos) {
    l.group = l.rest.substr(at + kGroupMark.size());
    l.rest = l.rest.substr(0, at);
  }
  return l;
}

bool sameName(const std::vector<std::pair<std::string, std::string>>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const auto& item) { return equalsIgnoreCase(item.first, name); });
}

// The secrets hold the passwords of the list's entries and of the current
// server, and nothing else: a deleted or renamed entry leaves none behind.
bool syncpasswords(const LineList& list) {
  std::vector<std::pair<std::string, std::string>> wanted;
  for (const LineNode& node : list) {
    ServerFields f = entryfields(node.text);
    if (!f.password.empty() && !f.description.empty() && !sameName(wanted, f.description))
      wanted.emplace_back(std::move(f.description), std::move(f.password));
  }
  if (!szPassword.empty() && !szDesc.empty() && !sameName(wanted, szDesc))
    wanted.emplace_back(szDesc, szPassword);
  SecretStore& store = secrets();
  bool ok = true;
  for (const std::string& name : store.names(SecretKind::Server))
    if (!sameName(wanted, name)) ok = store.remove(SecretKind::Server, name) && ok;
  for (const auto& [name, password] : wanted)
    if (store.lookup(SecretKind::Server, name) != password)
      ok = store.store(SecretKind::Server, name, password) && ok;
  return ok;
}

int portAt(std::string_view text) {
  return portchoice(text).port;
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

PortChoice portchoice(std::string_view written) {
  const std::string_view port = written.substr(0, written.find_first_of(",:"));
  const bool tls = !port.empty() && port.front() == '+';
  const long long n = toNumber(port);
  if (n <= 0 || n > 65535) return {};
  return {static_cast<int>(n), tls};
}

std::string porttext(int port, bool tls) {
  return fmt::sprintf("%s%d", tls ? "+" : "", port);
}

std::size_t hostend(std::string_view server) {
  const std::size_t close = server.starts_with('[') ? server.find(']') : std::string_view::npos;
  return server.find(':', close == std::string_view::npos ? 0 : close);
}

std::size_t wordhostend(std::string_view word) {
  const bool bareAddress = !word.starts_with('[') && word.find(':') != word.rfind(':');
  return bareAddress ? std::string_view::npos : hostend(word);
}

std::string_view barehost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    return host.substr(1, host.size() - 2);
  return host;
}

std::string bracketedhost(std::string_view host) {
  if (host.find(':') == std::string_view::npos) return std::string(host);
  return "[" + std::string(host) + "]";
}

bool namesahost(std::string_view word) {
  return word.find_first_of(".:[") != std::string_view::npos;
}

void extractserv(std::string_view entry) {
  szDesc.clear();
  szGroup.clear();
  szHostName.clear();
  szPassword.clear();
  const int previous = Port;
  Port = kDefaultPort;
  ServerTls = false;
  if (entry.empty()) return;
  const EntryLayout l = layoutOf(entry);
  szDesc = l.description;
  szGroup = l.group;
  const std::size_t colon = hostend(l.rest);
  szHostName = barehost(l.rest.substr(0, colon));
  if (szDesc.empty()) szDesc = szHostName;
  if (colon == std::string_view::npos) return;
  const std::string_view ports = l.rest.substr(colon + 1);
  const std::size_t chosen = drawPort(ports, previous);
  const PortChoice port = portchoice(ports.substr(chosen));
  Port = port.port;
  ServerTls = port.tls;
  const std::size_t passwordColon = ports.find(':', chosen);
  if (passwordColon != std::string_view::npos) szPassword = ports.substr(passwordColon + 1);
}

std::string storedEntry(std::string_view entry) {
  const EntryLayout l = layoutOf(entry);
  std::string_view rest = l.rest;
  // host ":" ports, and nothing after the ports.
  if (const std::size_t colon = hostend(rest); colon != std::string_view::npos)
    rest = rest.substr(0, rest.find(':', colon + 1));
  std::string stored(entry.substr(0, l.restAt));
  stored += rest;
  if (l.rest.size() + l.restAt < entry.size()) stored += entry.substr(l.restAt + l.rest.size());
  return stored;
}

void seedports(unsigned seed) {
  generator().seed(seed);
}

ServerFields entryfields(std::string_view entry) {
  const EntryLayout l = layoutOf(entry);
  ServerFields f;
  const std::size_t colon = hostend(l.rest);
  f.host = l.rest.substr(0, colon);
  f.description = l.marked && !l.description.empty() ? l.description : f.host;
  if (colon != std::string_view::npos) {
    const std::string_view after = l.rest.substr(colon + 1);
    const std::size_t next = after.find(':');
    f.ports = after.substr(0, next);
    if (next != std::string_view::npos) f.password = after.substr(next + 1);
  }
  f.group = l.group;
  return f;
}

bool editableentry(std::string_view entry) {
  const EntryLayout l = layoutOf(entry);
  const std::size_t colon = hostend(l.rest);
  return l.marked && colon != std::string_view::npos && colon > 0 && colon + 1 < l.rest.size();
}

std::string buildentry(const ServerFields& f) {
  std::string entry = f.description + std::string(kServerMark) + f.host + ":" + f.ports;
  if (!f.password.empty()) entry += ":" + f.password;
  const std::string group =
      cutTo(std::string_view(f.group).substr(0, f.group.find(' ')), kGroupMax);
  if (!group.empty()) entry += std::string(kGroupMark) + group;
  return entry;
}

void fillpasswords(LineList& list) {
  for (LineNode& node : list) {
    const ServerFields f = entryfields(node.text);
    if (!f.password.empty() || f.ports.empty() || f.description.empty()) continue;
    const std::optional<std::string> password = secrets().lookup(SecretKind::Server, f.description);
    if (!password || password->empty()) continue;
    // The password goes right after the ports, the rest of the text unchanged.
    const EntryLayout l = layoutOf(node.text);
    const std::size_t portsEnd = l.restAt + f.host.size() + 1 + f.ports.size();
    node.text.replace(portsEnd, l.restAt + l.rest.size() - portsEnd, ":" + *password);
  }
}

bool saveservers(const LineList& list, const std::string& file) {
  const bool kept = syncpasswords(list);
  LineList stored;
  for (const LineNode& node : list) stored.aline(storedEntry(node.text), false, node.value);
  return rewriteSection("Servers", "n", stored, file) && kept;
}

bool savesetup() {
  std::vector<ProfileKey> keys = {
      {"user", szUser}, {"email", szEmail}, {"nick", szNickName[0]}, {"anick", szNickName[1]}};
  // The current server's password is kept with the secrets under its description.
  if (!szDesc.empty() && !szHostName.empty()) {
    std::string host = fmt::sprintf("%sSERVER:%s:%s", szDesc, bracketedhost(szHostName),
                                    porttext(Port, ServerTls));
    if (!szGroup.empty()) host += std::string(kGroupMark) + szGroup;
    keys.push_back({"host", host});
  }
  const bool quib = replaceProfileSection("Quib", keys, szINI);
  return saveservers(szhost, szServersFile) && quib;
}

}  // namespace quib
