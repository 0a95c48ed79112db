#include "config/listfile.h"

#include <fmt/printf.h>

#include "config/filestore.h"
#include "config/profile.h"
#include "config/savefailure.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

namespace {

bool writeList(const std::string& path, const std::string& text) {
  const bool ok = replaceFile(path, text);
  noteSave(path, ok);
  return ok;
}

std::vector<std::string> splitLines(std::string_view content) {
  std::vector<std::string> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

bool hasEquals(std::string_view line) {
  return line.find('=') != std::string_view::npos;
}

// A line without "=" that holds "[" starts the next section.
bool isHeaderLike(std::string_view line) {
  return !hasEquals(line) && line.find('[') != std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The entry as the list keeps it, or nothing when the type drops it.
std::optional<std::string> entryOf(std::string_view value, ListType type, std::size_t max) {
  std::string entry = cutTo(value, max);
  switch (type) {
    case ListType::Plain:
      break;
    case ListType::Servers:
      if (!contains(entry, "SERVER:")) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos || colon + 1 == entry.size()) return std::nullopt;
        const std::string host = entry.substr(0, colon);
        entry = cutTo(fmt::sprintf("%sSERVER:%s:%s", host, host, entry.substr(colon + 1)), max);
      }
      break;
    case ListType::Urls:
      if (!contains(entry, "URL:")) return std::nullopt;
      break;
    case ListType::UserCentral:
      if (!contains(entry, " : ")) return std::nullopt;
      break;
  }
  return entry;
}

// The file as it is on disk, after the profile layer has written out any
// changes it still holds for it.
FileState currentContent(const std::string& path, std::string* content) {
  flushProfile(path);
  return readWholeFile(path, content, nullptr);
}

struct Copy {
  std::string text;
  bool hasLines = false;
};

// The file without the given sections. Blank lines wait until a non-blank
// line follows, so runs shrink to one and none lead or trail.
Copy copyWithout(std::string_view content, const std::vector<std::string>& headers) {
  Copy copy;
  bool skipping = false, pending = false;
  for (const std::string& line : splitLines(content)) {
    if (skipping) {
      if (!isHeaderLike(line)) continue;
      skipping = false;
    }
    const std::string_view t = trimmed(line);
    bool removed = false;
    for (const std::string& h : headers)
      if (!trimmed(h).empty() && equalsIgnoreCase(t, trimmed(h))) removed = true;
    if (removed) {
      skipping = true;
      continue;
    }
    if (t.empty()) {
      pending = true;
      continue;
    }
    if (pending && copy.hasLines) copy.text.push_back('\n');
    pending = false;
    copy.text.append(line).push_back('\n');
    copy.hasLines = true;
  }
  return copy;
}

// One blank line parts the section from what comes before it.
void appendSection(Copy& copy, std::string_view section, std::string_view prefix,
                   const LineList& list) {
  if (copy.hasLines) copy.text.push_back('\n');
  copy.text.append(fmt::sprintf("[%s]\n", section));
  int n = 0;
  for (const LineNode& node : list) {
    // An entry is one line: a line end inside would start a line of its own.
    const std::string_view text =
        std::string_view(node.text).substr(0, node.text.find_first_of("\r\n"));
    if (text.empty()) continue;
    copy.text.append(fmt::sprintf("%s%d=%s\n", prefix, n++, text));
  }
  copy.hasLines = true;
}

}  // namespace

std::string makeininame(std::string_view name) {
  if (contains(name, "/")) return std::string(name);
  return szPATH + std::string(name);
}

std::optional<ListReader> openin(std::string_view header, const std::string& name) {
  std::string content;
  if (currentContent(makeininame(name), &content) != FileState::Ok) return std::nullopt;
  ListReader reader{splitLines(content), 0};
  for (std::size_t i = 0; i < reader.lines.size(); ++i) {
    const std::string& line = reader.lines[i];
    if (contains(line, header) && !hasEquals(line)) {
      reader.next = i + 1;
      return reader;
    }
  }
  return std::nullopt;
}

LineList readin(ListReader&& reader, std::string_view prefix, ListType type) {
  LineList list;
  for (; reader.next < reader.lines.size(); ++reader.next) {
    const std::string& line = reader.lines[reader.next];
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      if (contains(line, "[")) break;
      continue;
    }
    if (!prefix.empty() && !startsWithIgnoreCase(line, prefix)) continue;
    const std::string_view value = std::string_view(line).substr(eq + 1);
    if (value.empty()) continue;
    if (auto entry = entryOf(value, type, kListEntryMax)) list.aline(*entry, false, 0);
  }
  reader.lines.clear();
  return list;
}

LineList load(std::string_view header, std::string_view prefix, const std::string& name,
              ListType type) {
  if (auto reader = openin(header, name)) return readin(std::move(*reader), prefix, type);
  return {};
}

bool remsection(std::initializer_list<std::string_view> headers, const std::string& name) {
  bool any = false;
  for (std::string_view h : headers) any = any || !trimmed(h).empty();
  if (!any) return true;
  const std::string path = makeininame(name);
  std::string content;
  if (currentContent(path, &content) != FileState::Ok) return false;
  return writeList(path, copyWithout(content, {headers.begin(), headers.end()}).text);
}

std::optional<std::string> openout(const std::string& name) {
  std::string content;
  if (currentContent(makeininame(name), &content) == FileState::Unreadable) return std::nullopt;
  return content;
}

bool save(std::string_view section, std::string_view prefix, const LineList& list,
          const std::string& name) {
  const auto content = openout(name);
  if (!content) return false;
  Copy copy{*content, false};
  if (!copy.text.empty() && copy.text.back() != '\n') copy.text.push_back('\n');
  // A file that already ends in a blank line needs no second one.
  const std::vector<std::string> lines = splitLines(copy.text);
  copy.hasLines = !lines.empty() && !trimmed(lines.back()).empty();
  appendSection(copy, section, prefix, list);
  return writeList(makeininame(name), copy.text);
}

bool rewriteSections(std::initializer_list<SectionContent> sections, std::string_view prefix,
                     const std::string& name) {
  const auto content = openout(name);
  if (!content) return false;
  std::vector<std::string> headers;
  for (const SectionContent& s : sections) headers.push_back(fmt::sprintf("[%s]", s.section));
  Copy copy = copyWithout(*content, headers);
  for (const SectionContent& s : sections) appendSection(copy, s.section, prefix, *s.list);
  return writeList(makeininame(name), copy.text);
}

bool rewriteSection(std::string_view section, std::string_view prefix, const LineList& list,
                    const std::string& name) {
  return rewriteSections({{section, &list}}, prefix, name);
}

LineList loadsection(std::string_view section, std::string_view prefix, ListType type,
                     const std::string& file) {
  LineList list;
  for (int n = 0;; ++n) {
    const std::string value = getProfile(section, fmt::sprintf("%s%d", prefix, n), "", 700, file);
    if (value.empty()) break;
    if (auto entry = entryOf(value, type, kLineTextMax)) list.aline(*entry, false, 0);
  }
  return list;
}

LineList loadsection(std::string_view section, std::string_view prefix, ListType type) {
  return loadsection(section, prefix, type, szINI);
}

bool savesection(const LineList& list, std::string_view section, std::string_view prefix,
                 int limit) {
  std::vector<ProfileKey> keys;
  for (const LineNode& node : list) {
    if (node.text.empty()) continue;
    if (limit > 0 && keys.size() > static_cast<std::size_t>(limit)) break;
    keys.push_back({fmt::sprintf("%s%d", prefix, keys.size()), node.text});
  }
  return replaceProfileSection(section, keys, szINI);
}

}  // namespace quib
