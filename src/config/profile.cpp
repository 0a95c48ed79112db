#include "config/profile.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "config/filestore.h"
#include "config/savefailure.h"
#include "util/text.h"

namespace quib {

namespace {

struct Line {
  std::string raw;    // as in the file, without the line end
  std::string key;    // key lines only, blanks around it removed
  std::string value;  // key lines only, byte for byte
  bool isKey = false;
  // The line ended in CR LF. It is written back so, or a value ending in CR
  // (a line ending "\r\r\n") would lose that CR on the next rewrite.
  bool crlf = false;
};

struct Section {
  std::string name;  // empty for the lines before the first header
  Line header;       // the header line as in the file
  std::vector<Line> lines;
};

struct IniFile {
  std::vector<Section> sections;  // sections[0] holds the lines before the first header
  FileState state = FileState::Missing;
  FileStamp stamp;
  bool dirty = false;  // changed in memory, held back by a batch
};

std::map<std::string, IniFile> cache;
int batchDepth = 0;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<Section> parse(std::string_view content) {
  std::vector<Section> sections(1);
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view raw = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    const bool crlf = !raw.empty() && raw.back() == '\r';
    if (crlf) raw.remove_suffix(1);
    const std::string_view t = trimmed(raw);
    const std::size_t close = t.find(']');
    if (!t.empty() && t.front() == '[' && close != std::string_view::npos) {
      sections.push_back({std::string(trimmed(t.substr(1, close - 1))),
                          Line{std::string(raw), {}, {}, false, crlf},
                          {}});
      continue;
    }
    Line line{std::string(raw), {}, {}, false, crlf};
    const std::size_t eq = raw.find('=');
    // Lines before the first header, comments and lines without "=" are kept as they are.
    if (sections.size() > 1 && eq != std::string_view::npos && t.front() != ';') {
      line.key = std::string(trimmed(raw.substr(0, eq)));
      line.value = std::string(raw.substr(eq + 1));
      line.isKey = !line.key.empty();
    }
    sections.back().lines.push_back(std::move(line));
  }
  return sections;
}

void append(std::string& out, const Line& l) {
  out.append(l.raw).append(l.crlf ? "\r\n" : "\n");
}

std::string serialize(const IniFile& file) {
  std::string out;
  for (const Section& s : file.sections) {
    if (&s != &file.sections.front()) append(out, s.header);
    for (const Line& l : s.lines) append(out, l);
  }
  return out;
}

std::string cacheKey(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

// The file as it is now: from the cache while it is unchanged on disk (or
// holds changes of our own not yet written), else read again.
IniFile& loaded(const std::string& path) {
  IniFile& f = cache[cacheKey(path)];
  if (f.dirty) return f;
  FileStamp now;
  const FileState state = statFile(path, &now);
  if (f.state == state && (state != FileState::Ok || f.stamp == now) && !f.sections.empty())
    return f;
  std::string content;
  f.state = readWholeFile(path, &content, &f.stamp);
  f.sections = parse(content);
  return f;
}

bool isBlankLine(const Line& l) {
  return trimmed(l.raw).empty();
}

Section* findSection(IniFile& f, std::string_view name) {
  for (std::size_t i = 1; i < f.sections.size(); ++i)
    if (equalsIgnoreCase(f.sections[i].name, name)) return &f.sections[i];
  return nullptr;
}

const Line* findKey(const Section& s, std::string_view key) {
  for (const Line& l : s.lines)
    if (l.isKey && equalsIgnoreCase(l.key, key)) return &l;
  return nullptr;
}

// A new section goes at the end, after one blank line.
Section& appendSection(IniFile& f, std::string_view name) {
  const Section& last = f.sections.back();
  const bool separated =
      last.lines.empty() ? f.sections.size() == 1 : isBlankLine(last.lines.back());
  if (!separated) f.sections.back().lines.push_back({});
  f.sections.push_back({std::string(name), Line{"[" + std::string(name) + "]", {}, {}, false, false}, {}});
  return f.sections.back();
}

// Every copy goes, so a later duplicate cannot stand in for a deleted section.
void removeSections(IniFile& f, std::string_view name) {
  const auto first = f.sections.begin() + 1;
  f.sections.erase(std::remove_if(first, f.sections.end(),
                                  [&](const Section& s) { return equalsIgnoreCase(s.name, name); }),
                   f.sections.end());
}

// A value is one line: anything from a line end on could not be read back.
std::string_view oneLine(std::string_view value) {
  return value.substr(0, value.find_first_of("\r\n"));
}

// Names that would not read back as the same section or key are refused.
bool validSection(std::string_view name) {
  return !name.empty() && name == trimmed(name) && name.find_first_of("]\r\n") == name.npos;
}

bool validKey(std::string_view key) {
  return !key.empty() && key.front() != '[' && key.front() != ';' &&
         key.find_first_of("=\r\n") == key.npos;
}

// A change is possible unless the file exists without being readable or its folder is missing.
bool writable(const IniFile& f, const std::string& path) {
  return f.state != FileState::Unreadable && folderExists(path);
}

bool flush(const std::string& key, IniFile& f) {
  const bool ok = replaceFile(key, serialize(f));
  noteSave(key, ok);
  if (ok) {
    f.dirty = false;
    f.state = statFile(key, &f.stamp);
    return true;
  }
  cache.erase(key);  // what is on disk is the truth again
  return false;
}

// After a change: write now, or leave it to the last batch.
bool commit(const std::string& path) {
  const std::string key = cacheKey(path);
  IniFile& f = cache[key];
  f.dirty = true;
  return batchDepth > 0 ? true : flush(key, f);
}

}  // namespace

std::string getProfile(std::string_view section, std::string_view key, std::string_view fallback,
                       std::size_t size, const std::string& file) {
  const std::size_t max = size > 0 ? size - 1 : 0;
  IniFile& f = loaded(file);
  if (const Section* s = findSection(f, section))
    if (const Line* l = findKey(*s, trimmed(key))) return cutTo(l->value, max);
  return cutTo(fallback, max);
}

long long getProfileInt(std::string_view section, std::string_view key, long long fallback,
                        const std::string& file) {
  IniFile& f = loaded(file);
  if (const Section* s = findSection(f, section))
    if (const Line* l = findKey(*s, trimmed(key))) return toNumber(l->value);
  return fallback;
}

std::vector<std::string> profileKeys(std::string_view section, const std::string& file) {
  std::vector<std::string> keys;
  IniFile& f = loaded(file);
  if (const Section* s = findSection(f, section))
    for (const Line& l : s->lines)
      if (l.isKey && findKey(*s, l.key) == &l) keys.push_back(l.key);
  return keys;
}

bool hasSection(std::string_view section, const std::string& file) {
  return !profileKeys(section, file).empty();
}

bool writeProfile(std::string_view section, std::string_view key,
                  std::optional<std::string_view> value, const std::string& file) {
  section = trimmed(section);
  key = trimmed(key);
  if (!validSection(section) || !validKey(key)) return false;
  IniFile& f = loaded(file);
  if (!writable(f, file)) return false;
  Section* s = findSection(f, section);
  if (!value) {
    if (!s || !findKey(*s, key)) return true;
    std::erase_if(s->lines, [&](const Line& l) { return l.isKey && equalsIgnoreCase(l.key, key); });
    return commit(file);
  }
  const std::string_view v = oneLine(*value);
  if (!s) s = &appendSection(f, section);
  for (Line& l : s->lines) {
    if (l.isKey && equalsIgnoreCase(l.key, key)) {
      if (l.value == v) return true;
      l.value = std::string(v);
      l.raw = l.key + "=" + l.value;
      return commit(file);
    }
  }
  // A new key goes after the section's last key, so the blank line before the next header stays.
  auto where = s->lines.end();
  while (where != s->lines.begin() && !std::prev(where)->isKey) --where;
  if (where == s->lines.begin()) where = s->lines.end();
  const std::string k(key);
  s->lines.insert(where, Line{k + "=" + std::string(v), k, std::string(v), true});
  return commit(file);
}

bool deleteProfileSection(std::string_view section, const std::string& file) {
  section = trimmed(section);
  if (!validSection(section)) return false;
  IniFile& f = loaded(file);
  if (f.state == FileState::Unreadable) return false;
  if (!findSection(f, section)) return true;
  if (!writable(f, file)) return false;
  removeSections(f, section);
  return commit(file);
}

bool replaceProfileSection(std::string_view section, const std::vector<ProfileKey>& keys,
                           const std::string& file) {
  section = trimmed(section);
  if (!validSection(section)) return false;
  IniFile& f = loaded(file);
  if (f.state == FileState::Unreadable) return false;
  if (keys.empty() && !findSection(f, section)) return true;
  if (!writable(f, file)) return false;
  removeSections(f, section);
  if (!keys.empty()) {
    Section& s = appendSection(f, section);
    for (const ProfileKey& k : keys) {
      const std::string_view key = trimmed(k.key);
      if (!validKey(key) || findKey(s, key)) continue;
      const std::string_view v = oneLine(k.value);
      s.lines.push_back(
          {std::string(key) + "=" + std::string(v), std::string(key), std::string(v), true});
    }
  }
  return commit(file);
}

void wpps(std::string_view section, std::string_view key, std::string_view value,
          const std::string& file) {
  if (!value.empty()) writeProfile(section, key, value, file);
}

bool flushProfile(const std::string& file) {
  const std::string key = cacheKey(file);
  const auto it = cache.find(key);
  return it == cache.end() || !it->second.dirty || flush(key, it->second);
}

ProfileBatch::ProfileBatch() {
  ++batchDepth;
}

ProfileBatch::~ProfileBatch() {
  if (--batchDepth > 0) return;
  batchDepth = 0;
  std::vector<std::string> dirty;
  for (const auto& [key, f] : cache)
    if (f.dirty) dirty.push_back(key);
  for (const std::string& key : dirty) flush(key, cache[key]);
}

void resetProfiles() {
  cache.clear();
}

}  // namespace quib
