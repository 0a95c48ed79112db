#include "remote/convert.h"

#include <fmt/printf.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/startup.h"
#include "app/windowservices.h"
#include "config/filestore.h"
#include "config/listfile.h"
#include "config/profile.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

namespace {

// The fields (from 1) that hold the command: by list, and for events by
// the event's name, tested as prefixes in this order.
int commandfield(int which, std::string_view name) {
  if (which == 0) return 3;
  for (const char* event : {"ON NOTIFY", "ON NICK", "ON QUIT"})
    if (startsWithIgnoreCase(name, event)) return 3;
  for (const char* event : {"ON TEXT", "ON NOTICE", "ON ACTION", "ON MODE", "ON SERVERMODE"})
    if (startsWithIgnoreCase(name, event)) return 5;
  return startsWithIgnoreCase(name, "ON ") ? 4 : 3;
}

// Where a line's command field starts, where its ":" before the parameter
// field stands; nothing when the line has no such fields.
struct Fields {
  std::size_t command = 0, colon = 0;
};

std::optional<Fields> fieldsof(std::string_view line, int which) {
  const std::size_t first = line.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find(':', first + 1);
  const std::string_view name = line.substr(first + 1, second == std::string_view::npos
                                                           ? std::string_view::npos
                                                           : second - first - 1);
  std::size_t at = 0;
  for (int field = 1; field < commandfield(which, name); ++field) {
    at = line.find(':', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  const std::size_t colon = line.find(':', at);
  if (colon == std::string_view::npos) return std::nullopt;
  return Fields{at, colon};
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  forEachWord(text, [&](std::string_view word) {
    out.push_back(word);
    return true;
  });
  return out;
}

// A word of the field that is a placeholder: "*" with a digit followed by
// the end, a blank or "-", else "$" with digits only.
bool hasplaceholder(std::string_view command) {
  const std::vector<std::string_view> all = words(command);
  for (const std::string_view word : all)
    if (word.size() > 1 && word[0] == '*' && isDigit(word[1])) {
      const std::size_t end = word.find_first_not_of("0123456789", 1);
      if (end == std::string_view::npos || word[end] == '-') return true;
    }
  for (const std::string_view word : all)
    if (word.size() > 1 && word[0] == '$' &&
        word.find_first_not_of("0123456789", 1) == std::string_view::npos)
      return true;
  return false;
}

bool oldline(std::string_view line, int which, Fields* where) {
  const std::optional<Fields> fields = fieldsof(line, which);
  if (!fields || fields->colon + 1 >= line.size()) return false;
  if (!hasplaceholder(line.substr(fields->command, fields->colon - fields->command))) return false;
  if (where) *where = *fields;
  return true;
}

// The words from first to last (from 1, inclusive) joined by blanks.
std::string joinwords(const std::vector<std::string_view>& all, std::size_t first,
                      std::size_t last) {
  std::string out;
  for (std::size_t i = first; i <= last && i <= all.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += all[i - 1];
  }
  return out;
}

LineList& listof(int which) {
  return which == 0 ? szcoms : szevs;
}

// The dialog's answer until it names a backup that may be written: an
// existing file only when the user agrees to replace it, and a folder that
// exists.
std::string askbackup(const std::string& proposed) {
  std::string name = proposed;
  for (;;) {
    name = ws().askBackupName(szINI, name);
    std::error_code ec;
    if (std::filesystem::exists(name, ec) &&
        ws().askYesNo("Quib Warning!",
                      "The backup file you specified already exists!\r\rShall I overwrite it?") ==
            Answer::No)
      continue;
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      ws().messageBox("Quib Warning!",
                      "The directory you specified for the backup file doesn't exist!\r\rPlease "
                      "choose a valid directory...");
      continue;
    }
    return name;
  }
}

void failed(const std::string& why) {
  // The status window opens after the settings are loaded.
  tellStatus(fmt::sprintf("*** Conversion failed: %s", why));
  ws().messageBox("Quib32", fmt::sprintf("Conversion failed: %s", why));
}

}  // namespace

bool tisid(std::string_view text, bool dash) {
  for (const char c : text) {
    if (c == ':') break;
    if (!isDigit(c) && !(dash && c == '-')) return false;
  }
  return true;
}

std::string reparse(std::string_view command, std::string_view parameters) {
  const std::vector<std::string_view> params = words(parameters);
  std::string out;
  bool firstword = true;
  for (const std::string_view word : words(command)) {
    if (!firstword) out += ' ';
    firstword = false;
    const std::string_view rest = word.substr(1);
    const long long n = toNumber(rest);
    if (word[0] == '*' && tisid(rest, true) && n >= 1) {
      // "*N" and "*N-" to the last word; "*N-M" the words N to M.
      const std::size_t dash = rest.find('-');
      const long long m = dash == std::string_view::npos ? 0 : toNumber(rest.substr(dash + 1));
      const std::size_t last = m >= 1 ? static_cast<std::size_t>(std::max(m, n)) : params.size();
      if (static_cast<std::size_t>(n) <= params.size())
        out += joinwords(params, static_cast<std::size_t>(n), last);
    } else if (word[0] == '$' && tisid(rest, false) && n >= 1 &&
               static_cast<std::size_t>(n) <= params.size()) {
      out += params[static_cast<std::size_t>(n) - 1];
    } else {
      out += word;
    }
  }
  return out;
}

bool convert(int which, bool checkonly) {
  bool changed = false;
  for (LineNode& node : listof(which)) {
    Fields fields;
    if (!oldline(node.text, which, &fields)) continue;
    if (checkonly) return true;
    const std::string_view line = node.text;
    const std::string command = reparse(line.substr(fields.command, fields.colon - fields.command),
                                        line.substr(fields.colon + 1));
    if (command.empty()) continue;
    node.text = std::string(line.substr(0, fields.command)) + command;
    changed = true;
  }
  return changed;
}

void checkformat() {
  bool found[2] = {false, false};
  if (!getProfile("Commands", "cm0", "", 2, szINI).empty()) found[0] = convert(0, true);
  if (!getProfile("Events", "ev0", "", 2, szINI).empty()) found[1] = convert(1, true);
  if (!found[0] && !found[1]) return;

  std::filesystem::path proposed(szINI);
  proposed.replace_extension(".old");
  const std::string backup = askbackup(proposed.string());
  std::string content;
  if (readWholeFile(szINI, &content, nullptr) != FileState::Ok ||
      !replaceFile(backup, content)) {
    failed(fmt::sprintf("unable to copy %s to %s", szINI, backup));
    return;
  }
  for (int which : {0, 1})
    if (found[which]) convert(which, false);
  // The lists go back under n0, n1 ... in place of the old sections, each
  // file rewritten at once.
  const bool oneFile = cfile == efile;
  const bool written =
      oneFile ? rewriteSections({{"Commands", &szcoms}, {"Events", &szevs}}, "n", cfile)
              : rewriteSection("Commands", "n", szcoms, cfile) &&
                    rewriteSection("Events", "n", szevs, efile);
  if (!written) {
    failed(fmt::sprintf("unable to write %s; the old definitions are kept in %s", cfile, backup));
    return;
  }
  ws().messageBox("Quib32", "Conversion successful!");
}

}  // namespace quib
