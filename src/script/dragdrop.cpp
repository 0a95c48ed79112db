// Dropped files and their rules.
#include "script/dragdrop.h"

#include <fmt/printf.h>

#include <utility>

#include "app/window.h"
#include "config/profile.h"
#include "config/settings.h"
#include "remote/masks.h"
#include "script/evaluate.h"

namespace quib {

namespace {

constexpr std::size_t kMostPath = 749;
constexpr const char* kSendRule = "*.*:/dcc send $1 $2";

// The drop's target: the nick or channel its commands are about.
std::optional<std::string> droptarget(Hwnd window, bool onList) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec) return std::nullopt;
  std::string target;
  switch (rec->kind) {
    case WindowKind::Channel:
      if (!onList) return rec->name;
      [[fallthrough]];
    case WindowKind::Query:
    case WindowKind::NotifyList:
      if (getnickname(window, target) && !target.empty()) return target;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// A path the commands can take back as one word: a quote or a line end in
// it could not be told from the command's own.
bool passable(std::string_view path) {
  return !path.empty() && path.size() <= kMostPath &&
         path.find_first_of("\"\r\n") == std::string_view::npos;
}

}  // namespace

LineList dropdefaults(bool shift) {
  LineList rules;
  if (!shift) rules.aline("*.wav:/sound $1 $2", false, 0);
  rules.aline(kSendRule, false, 0);
  return rules;
}

void loaddragdrop() {
  if (szddn.empty()) szddn = dropdefaults(false);
  if (szdds.empty()) szdds = dropdefaults(true);
}

bool savedragdrop() {
  std::vector<ProfileKey> keys;
  for (const auto& [list, prefix] : {std::pair{&szddn, "n"}, std::pair{&szdds, "s"}}) {
    int n = 0;
    for (const LineNode& rule : *list)
      if (!rule.text.empty()) keys.push_back({fmt::sprintf("%s%d", prefix, n++), rule.text});
  }
  return replaceProfileSection("Dragdrop", keys, szINI);
}

std::optional<std::string> findqfmatch(std::string_view name, bool shift) {
  for (const LineNode& rule : shift ? szdds : szddn) {
    const std::string_view text = rule.text;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    // "*.*" names every file, as it does in file dialogs, dot or none.
    const std::string_view pattern = text.substr(0, colon);
    if (pattern != "*.*" && !findmatch(pattern, name)) continue;
    std::string_view command = text.substr(colon + 1);
    while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
    if (!command.empty()) return std::string(command);
  }
  return std::nullopt;
}

void dodragdrop(Hwnd window, bool onList, const std::vector<std::string>& files, bool shift) {
  const auto target = droptarget(window, onList);
  if (!target || files.empty()) {
    ws().beep();
    return;
  }
  for (const std::string& path : files) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto command = findqfmatch(name, shift);
    if (!command) continue;
    if (!passable(path)) {
      ws().beep();
      continue;
    }
    // File names keep their case: lower-casing would name another file.
    const std::string word =
        path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
    if (parseinput(window, *command, std::vector<std::string>{*target, word}, Mode::Script) ==
        Stop)
      break;
  }
}

}  // namespace quib
