// The manual's places: topic numbers of the dialogs, words looked up among
// the anchors of the pages, and the one line when the manual is missing.
#include "app/help.h"

#include <fmt/printf.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/print.h"
#include "app/window.h"
#include "util/text.h"

namespace quib {

std::string manualFolder;

namespace {

constexpr const char* kContents = "index.html";

// The pages searched for a word, in the order a word is looked for.
constexpr const char* kPages[] = {
    "commands.html", "identifiers.html", "events.html", "options.html", "files.html",
    "ircv3.html",    "dcc.html",         "lists.html",  "services.html", "windows.html",
    "starting.html", kContents,
};

// Every page read is at most this long; the manual's own pages are far smaller.
constexpr std::streamsize kMostRead = 4 * 1024 * 1024;

struct Topic {
  int number;
  const char* page;
  const char* anchor;
};
constexpr Topic kTopics[] = {
    {kSetupTopic, "starting.html", "setup"},
    {3, "options.html", ""},
    {6, "windows.html", "placement"},
    {11, "options.html", "double-click"},
    {14, "options.html", "extras"},
    {kDccOptionsTopic, "dcc.html", "dcc-options"},
    {19, "commands.html", ""},
    {57, "options.html", "url-catcher"},
    {58, "options.html", "sound-requests"},
    {60, "events.html", "old-definitions"},
    {64, "options.html", "irc-switches"},
    {65, "options.html", "perform"},
    {66, "options.html", "event-beeps"},
    {67, "options.html", "logging"},
    {70, "options.html", "servers"},
    {75, "options.html", "control"},
    {76, "options.html", "notify-list"},
    {83, "options.html", "drag-drop"},
};

bool present() {
  std::error_code error;
  return !manualFolder.empty() &&
         std::filesystem::is_regular_file(std::filesystem::path(manualFolder) / kContents, error);
}

// A line about help goes where it was asked for, else to the status window.
Hwnd sayIn(Hwnd where) {
  return findhwnd(where) ? where : statwin;
}

bool open(Hwnd where, const std::string& page, const std::string& anchor) {
  if (!present()) {
    Print(sayIn(where), noManual(), kError);
    return false;
  }
  ws().showHelp((std::filesystem::path(manualFolder) / page).string(), anchor);
  return true;
}

// The ids of a page in document order.
std::vector<std::string> anchors(const std::string& page) {
  std::ifstream in(std::filesystem::path(manualFolder) / page, std::ios::binary);
  std::string html(static_cast<std::size_t>(kMostRead), '\0');
  in.read(html.data(), kMostRead);
  html.resize(static_cast<std::size_t>(in.gcount()));
  std::vector<std::string> ids;
  constexpr std::string_view kId = " id=\"";
  for (std::size_t at = html.find(kId); at != std::string::npos; at = html.find(kId, at)) {
    at += kId.size();
    const std::size_t end = html.find('"', at);
    if (end == std::string::npos) break;
    ids.push_back(html.substr(at, end - at));
  }
  return ids;
}

// The anchor names a word may stand for: identifiers are "ident-", events
// "on-", and a bare word may be either as well as a name of its own.
std::vector<std::string> forms(std::string_view word) {
  std::string w = toLower(word);
  while (!w.empty() && (w.front() == '/' || w.front() == ' ')) w.erase(0, 1);
  while (!w.empty() && (w.back() == '(' || w.back() == ' ')) w.pop_back();
  for (char& c : w)
    if (c == ' ') c = '-';
  if (w.empty()) return {};
  if (w.front() == '$') return {"ident-" + w.substr(1)};
  if (w.starts_with("on-")) return {w};
  return {w, "ident-" + w, "on-" + w};
}

}  // namespace

std::string noManual() {
  return fmt::sprintf("* Help: the manual is missing (no %s in %s)", kContents,
                      manualFolder.empty() ? std::string("any folder") : manualFolder);
}

HelpPlace findHelpKeyword(std::string_view word) {
  const std::vector<std::string> wanted = forms(word);
  if (wanted.empty() || !present()) return {};
  std::vector<std::pair<std::string, std::vector<std::string>>> pages;
  for (const char* page : kPages) pages.emplace_back(page, anchors(page));
  for (const std::string& form : wanted)
    for (const auto& [page, ids] : pages)
      for (const std::string& id : ids)
        if (id == form) return {page, id};
  for (const std::string& form : wanted)
    for (const auto& [page, ids] : pages)
      for (const std::string& id : ids)
        if (id.starts_with(form)) return {page, id};
  return {};
}

bool showHelpContents(Hwnd where) {
  return open(where, kContents, "");
}

bool showHelpTopic(int topic) {
  for (const Topic& t : kTopics)
    if (t.number == topic) return open(statwin, t.page, t.anchor);
  return showHelpContents(statwin);
}

bool showHelpKeyword(Hwnd where, std::string_view word) {
  const HelpPlace place = findHelpKeyword(word);
  if (place.page.empty()) {
    if (!open(where, kContents, "")) return false;
    Pp(sayIn(where), fmt::sprintf("* Help: the manual has no entry for %s", cutTo(word, 100)), kFeedback);
    return true;
  }
  return open(where, place.page, place.anchor);
}

}  // namespace quib
