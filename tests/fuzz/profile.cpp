// The INI layer's round trip: a file of any bytes is read, one change is
// made (a key set or deleted, a section replaced or deleted), and the file
// is read again. Every key the change did not name reads as before, and the
// key it set reads as it was written, as far as one line holds it.
//
// Input: one byte choosing the change, then "section\0key\0value\0", then
// the file's content.
#include "config/profile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/settings.h"
#include "fuzz/world.h"
#include "util/text.h"

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Every key of every section the file names, by lower-cased names.
Values readAll(std::string_view content) {
  Values values;
  quib::resetProfiles();
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = trimmed(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.empty() || line.front() != '[' || line.find(']') == std::string_view::npos) continue;
    const std::string section(trimmed(line.substr(1, line.find(']') - 1)));
    for (const std::string& key : quib::profileKeys(section, quib::szINI))
      values.emplace(std::pair(lower(section), lower(key)),
                     quib::getProfile(section, key, "", 1 << 20, quib::szINI));
  }
  return values;
}

std::string fileText() {
  std::ifstream in(quib::szINI, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string_view field(std::string_view& input) {
  const std::size_t end = input.find('\0');
  const std::string_view out = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return out;
}

// The keys a section replacement stores; others it leaves out.
bool storable(std::string_view key) {
  key = trimmed(key);
  return !key.empty() && key.front() != '[' && key.front() != ';' &&
         key.find_first_of("=\r\n") == std::string_view::npos;
}

void fail(const char* what, const std::pair<std::string, std::string>& key) {
  std::fprintf(stderr, "%s: [%s] %s\n", what, key.first.c_str(), key.second.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 8192) return 0;
  quib::fuzz::freshWorld();
  const int change = data[0] % 4;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string section(field(input)), key(field(input)), value(field(input));
  {
    std::ofstream out(quib::szINI, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  const Values before = readAll(input);

  quib::resetProfiles();
  bool done = false;
  switch (change) {
    case 0:
      done = quib::writeProfile(section, key, value, quib::szINI);
      break;
    case 1:
      done = quib::writeProfile(section, key, std::nullopt, quib::szINI);
      break;
    case 2:
      done = quib::replaceProfileSection(section, {{key, value}}, quib::szINI);
      break;
    case 3:
      done = quib::deleteProfileSection(section, quib::szINI);
      break;
  }
  const std::string written = fileText();
  const Values after = readAll(written);

  const std::string s = lower(trimmed(section)), k = lower(trimmed(key));
  for (const auto& [name, old] : before) {
    const bool named = done && name.first == s && (change >= 2 || name.second == k);
    if (named) continue;
    const auto now = after.find(name);
    if (now == after.end()) fail("key lost", name);
    if (now->second != old) fail("value changed", name);
  }
  if (done && (change == 0 || (change == 2 && storable(key)))) {
    const std::string_view expected =
        std::string_view(value).substr(0, value.find_first_of("\r\n"));
    const auto now = after.find({s, k});
    if (now == after.end()) fail("key written but not read back", {s, k});
    if (now->second != expected) fail("value reads otherwise than written", {s, k});
  }
  return 0;
}
