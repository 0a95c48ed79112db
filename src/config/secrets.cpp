#include "config/secrets.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "config/filestore.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

namespace {

SecretStore* installed = nullptr;

constexpr SecretKind kKinds[] = {SecretKind::Server, SecretKind::Socks, SecretKind::Sasl};

std::string_view sectionOf(SecretKind kind) {
  switch (kind) {
    case SecretKind::Server: return "[Servers]";
    case SecretKind::Socks: return "[Socks]";
    case SecretKind::Sasl: break;
  }
  return "[Sasl]";
}

// Descriptions may hold anything, "=" and "[" included; every byte that could
// change how the line reads back is written as %XX.
std::string encode(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7f || c == '%' || c == '=' || c == '[' || c == ']' || c == ';')
      out += fmt::format("%{:02X}", byte);
    else
      out.push_back(c);
  }
  return out;
}

int hexDigit(char c) {
  if (isDigit(c)) return c - '0';
  const char l = lowerAscii(c);
  return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

std::string decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

struct Entry {
  SecretKind kind;
  std::string name, secret;
};

// Lines that are not a section header or a name=secret pair are dropped.
std::vector<Entry> readEntries() {
  std::string content;
  FileStamp stamp;
  std::vector<Entry> entries;
  if (readWholeFile(PasswordFile::path(), &content, &stamp) != FileState::Ok) return entries;
  std::optional<SecretKind> kind;
  std::string_view rest = content;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto header = std::find_if(std::begin(kKinds), std::end(kKinds),
                                     [&](SecretKind k) { return line == sectionOf(k); });
    if (header != std::end(kKinds)) {
      kind = *header;
    } else if (const std::size_t eq = line.find('='); kind && eq != std::string_view::npos && eq) {
      entries.push_back({*kind, decode(line.substr(0, eq)), decode(line.substr(eq + 1))});
    }
  }
  return entries;
}

bool writeEntries(const std::vector<Entry>& entries) {
  std::string content;
  for (const SecretKind kind : kKinds) {
    std::string lines;
    for (const Entry& e : entries)
      if (e.kind == kind) lines += encode(e.name) + "=" + encode(e.secret) + "\n";
    if (lines.empty()) continue;
    if (!content.empty()) content += "\n";
    content += std::string(sectionOf(kind)) + "\n" + lines;
  }
  return replaceFile(PasswordFile::path(), content, true);
}

}  // namespace

std::string PasswordFile::path() {
  const std::size_t slash = szINI.rfind('/');
  const std::string folder = slash == std::string::npos ? szPATH : szINI.substr(0, slash + 1);
  return folder + "passwords.ini";
}

std::optional<std::string> PasswordFile::lookup(SecretKind kind, std::string_view name) {
  for (Entry& e : readEntries())
    if (e.kind == kind && equalsIgnoreCase(e.name, name)) return std::move(e.secret);
  return std::nullopt;
}

bool PasswordFile::store(SecretKind kind, std::string_view name, std::string_view secret) {
  std::vector<Entry> entries = readEntries();
  std::erase_if(entries,
                [&](const Entry& e) { return e.kind == kind && equalsIgnoreCase(e.name, name); });
  entries.push_back({kind, std::string(name), std::string(secret)});
  return writeEntries(entries);
}

bool PasswordFile::remove(SecretKind kind, std::string_view name) {
  std::vector<Entry> entries = readEntries();
  const auto gone = std::erase_if(
      entries, [&](const Entry& e) { return e.kind == kind && equalsIgnoreCase(e.name, name); });
  return gone == 0 || writeEntries(entries);
}

std::vector<std::string> PasswordFile::names(SecretKind kind) {
  std::vector<std::string> out;
  for (Entry& e : readEntries())
    if (e.kind == kind) out.push_back(std::move(e.name));
  return out;
}

SecretStore& secrets() {
  static PasswordFile file;
  return installed ? *installed : file;
}

void setSecretStore(SecretStore* store) {
  installed = store;
}

}  // namespace quib
