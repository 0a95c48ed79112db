#include "lists/channelsfolder.h"

#include <fmt/printf.h>

#include "app/windowservices.h"
#include "config/lists.h"
#include "config/options.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kLineMax = 650;

void (*openFolder)() = nullptr;
void (*closeFolder)() = nullptr;
bool isOpen = false;

bool among(std::string_view name, const std::vector<std::string>& entries) {
  for (const std::string& e : entries)
    if (equalsIgnoreCase(e, name)) return true;
  return false;
}

}  // namespace

bool FindItem(std::string_view name) {
  for (const LineNode& n : szjoin)
    if (equalsIgnoreCase(n.text, name)) return true;
  return false;
}

bool AddChanItem(std::string_view name) {
  if (name.empty() || FindItem(name)) return false;
  szjoin.aline(name, false, 0);
  saveprofilelists();
  return true;
}

std::optional<std::string> folderentry(std::string_view typed,
                                       const std::vector<std::string>& entries) {
  if (typed.empty()) return std::nullopt;
  std::string name = chanprefix(typed) ? std::string(typed) : "#" + std::string(typed);
  if (among(name, entries)) return std::nullopt;
  return name;
}

std::vector<std::string> folderlines(std::string_view verb, std::string_view typed,
                                     const std::vector<std::string>& selected) {
  std::vector<std::string> lines;
  std::string line;
  if (!typed.empty())
    line = chanprefix(typed) ? fmt::sprintf("%s %s", verb, typed)
                             : fmt::sprintf("%s #%s", verb, typed);
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (line.empty()) {
      line = fmt::sprintf("%s %s", verb, *it);
    } else if (line.size() + it->size() > kLineMax) {
      lines.push_back(std::move(line));
      line = fmt::sprintf("%s %s", verb, *it);
    } else {
      line += ',' + *it;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool DoAll(std::string_view verb, std::string_view typed,
           const std::vector<std::string>& selected) {
  const std::vector<std::string> lines =
      connected() ? folderlines(verb, typed, selected) : std::vector<std::string>{};
  for (const std::string& line : lines) Sendline(line + "\n", 0);
  if (lines.empty()) ws().beep();
  return !lines.empty();
}

bool storefolder(const std::vector<std::string>& entries, bool popUp) {
  LineList folder;
  for (const std::string& e : entries)
    if (!e.empty()) folder.aline(e, false, 0);
  szjoin = std::move(folder);
  opt.pfoc = popUp;
  return saveprofilelists() && saveoptions();
}

bool folderpopsup() {
  return opt.pfoc != 0;
}

void setFolderDialog(void (*open)(), void (*close)()) {
  openFolder = open;
  closeFolder = close;
}

void showFolderDialog() {
  if (!openFolder || isOpen) return ws().beep();
  isOpen = true;
  openFolder();
  isOpen = false;
}

bool folderOpen() {
  return isOpen;
}

void closeFolderDialog() {
  if (closeFolder) closeFolder();
}

}  // namespace quib
