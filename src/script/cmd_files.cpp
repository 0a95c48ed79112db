// Text and INI files written by scripts: write appends, inserts, replaces
// or deletes a line; writeini, remini and flushini change INI files.
#include <fcntl.h>
#include <fmt/printf.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "app/print.h"
#include "config/filestore.h"
#include "config/listfile.h"
#include "config/profile.h"
#include "script/clientcommands.h"
#include "script/commandhandlers.h"
#include "script/textfile.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kSearchMax = 90;

struct WriteSwitches {
  bool clear = false, insert = false, remove = false;
  std::optional<long long> line;
  std::optional<std::string> search;
};

WriteSwitches writeswitches(std::string_view word) {
  WriteSwitches out;
  for (std::size_t i = 1; i < word.size(); ++i) {
    const char c = lowerAscii(word[i]);
    if (c == 'c') out.clear = true;
    if (c == 'i') out.insert = true;
    if (c == 'd') out.remove = true;
    if (c == 'l' && i + 1 < word.size()) {
      std::size_t end = i + 1;
      while (end < word.size() && isDigit(word[end])) ++end;
      out.line = std::max<long long>(toNumber(word.substr(i + 1, end - i - 1)), 1);
      i = end - 1;
    }
    if (c == 's') {
      if (i + 1 < word.size()) out.search = std::string(word.substr(i + 1, kSearchMax));
      break;
    }
  }
  return out;
}

std::vector<std::string_view> pieces(std::string_view content) {
  std::vector<std::string_view> out;
  while (!content.empty()) {
    const std::size_t lineEnd = content.find('\n');
    const std::size_t end =
        std::min(lineEnd == std::string_view::npos ? content.size() : lineEnd + 1, kFilePiece);
    out.push_back(content.substr(0, end));
    content.remove_prefix(end);
  }
  return out;
}

// Appending after a last line that lacks its line end would join the two.
void appendline(std::string& content, std::string_view line) {
  if (!content.empty() && !content.ends_with('\n')) content += '\n';
  content += line;
}

std::string rewritten(std::string_view content, const WriteSwitches& how, std::string_view text) {
  const std::vector<std::string_view> lines = pieces(content);
  std::optional<std::size_t> at;
  if (how.search) {
    for (std::size_t i = 0; i < lines.size() && !at; ++i)
      if (startswithword(lines[i], *how.search)) at = i;
  } else if (how.line) {
    if (static_cast<std::size_t>(*how.line) <= lines.size()) at = *how.line - 1;
  } else {
    // Delete without a line: the last line goes.
    return std::string(
        content.substr(0, content.size() - (lines.empty() ? 0 : lines.back().size())));
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (at && i == *at) {
      if (how.remove) continue;
      out += text;
      if (!how.insert) continue;
    }
    out += lines[i];
  }
  if (!at && !how.remove) appendline(out, text);
  return out;
}

// The file is known to exist and to be readable.
bool appendtofile(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  std::string added;
  char last = '\n';
  if (const off_t size = ::lseek(fd, 0, SEEK_END); size > 0 && ::pread(fd, &last, 1, size - 1) != 1)
    last = '\n';
  if (last != '\n') added += '\n';
  added += text;
  bool ok = true;
  for (std::string_view rest = added; ok && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    ok = n > 0;
    if (ok) rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace

int dowritecommand(CommandCall& call) {
  const bool switched = call.word(1).starts_with('-');
  const std::size_t at = switched ? 2 : 1;
  const std::string& name = call.word(at);
  if (name.empty()) return fail(here(call), "* /write: insufficient parameters", kFeedback);
  const WriteSwitches how = switched ? writeswitches(call.word(1)) : WriteSwitches{};
  const std::string words = call.from(at + 1);
  const std::string text = words.empty() ? std::string() : words + "\n";
  const std::string line = text.empty() && how.insert ? std::string("\n") : text;
  const std::string path = makeininame(name);
  const std::string unable = fmt::sprintf("* /write: Unable to access %s", path);

  const FileState state = statFile(path, nullptr);
  if (state == FileState::Unreadable) return fail(here(call), unable, kFeedback);
  if (how.clear || state == FileState::Missing) {
    if (!replaceFile(path, line)) return fail(here(call), unable, kFeedback);
    return 1;
  }
  if (!how.line && !how.search && !how.remove) {
    if (!line.empty() && !appendtofile(path, line)) return fail(here(call), unable, kFeedback);
    return 1;
  }
  // Every other change rewrites the file: the old one stays until the new
  // one has taken its place.
  std::string content;
  if (readWholeFile(path, &content, nullptr) != FileState::Ok)
    return fail(here(call), unable, kFeedback);
  if (!replaceFile(path, rewritten(content, how, text.empty() ? std::string("\n") : text)))
    return fail(here(call), "* /write: Error opening file", kFeedback);
  return 1;
}

int dowriteinicommand(CommandCall& call) {
  const bool remove = equalsIgnoreCase(call.word(0), "remini");
  const std::string name = toLower(call.word(0));
  const std::string& file = call.word(1);
  const std::string& section = call.word(2);
  const std::string& key = call.word(3);
  const std::string value = call.from(4);
  if (file.empty() || section.empty() || (!remove && (key.empty() || value.empty())))
    return fail(here(call), fmt::sprintf("* /%s: insufficient parameters", name), kFeedback);
  const std::string path = makeininame(file);
  const bool written = !remove       ? writeProfile(section, key, value, path)
                       : key.empty() ? deleteProfileSection(section, path)
                                     : writeProfile(section, key, std::nullopt, path);
  if (!written)
    return fail(here(call), fmt::sprintf("* /%s: unable to write %s", name, path), kFeedback);
  return 1;
}

int doflushinicommand(CommandCall& call) {
  const std::string& file = call.word(1);
  if (file.empty()) return fail(here(call), "* /flushini: insufficient parameters", kFeedback);
  if (!flushProfile(makeininame(file)))
    return fail(here(call), fmt::sprintf("* /flushini: unable to write %s", makeininame(file)),
                kFeedback);
  return 1;
}

}  // namespace quib
