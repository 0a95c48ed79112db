#include "script/notifylist.h"

#include <fmt/printf.h>

#include <algorithm>

#include "app/window.h"
#include "config/listfile.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

std::list<NotifyEntry> sznotify;
bool Notifying = false;
bool NotifyReport = false;

namespace {

std::string_view withoutplus(std::string_view nick) {
  if (!nick.empty() && nick.front() == '+') nick.remove_prefix(1);
  return nick;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Cuts the text from marker on off line and answers what followed it.
std::string takefield(std::string& line, std::string_view marker) {
  const std::size_t at = line.find(marker);
  if (at == std::string::npos) return {};
  std::string field(trimmed(std::string_view(line).substr(at + marker.size())));
  line.resize(at);
  return field;
}

std::string windowline(const NotifyEntry& e) {
  return e.note.empty() ? fmt::sprintf("%s ", e.nick) : fmt::sprintf("%s (%s)", e.nick, e.note);
}

}  // namespace

void addnotifynick(std::string_view nick, std::string_view note, std::string_view wave) {
  const bool whois = !nick.empty() && nick.front() == '+';
  nick = withoutplus(nick);
  if (nick.empty()) return;
  remnotifynick(nick);
  NotifyEntry entry;
  entry.nick = cutTo(nick, kNotifyNickMax);
  entry.note = cutTo(note, kNotifyNoteMax);
  entry.wave = cutTo(wave, kNotifyWaveMax);
  entry.whois = whois;
  const auto place = std::find_if(sznotify.begin(), sznotify.end(), [&](const NotifyEntry& e) {
    return compareIgnoreCase(e.nick, entry.nick) > 0;
  });
  sznotify.insert(place, std::move(entry));
}

bool remnotifynick(std::string_view nick) {
  nick = withoutplus(nick);
  const auto it = std::find_if(sznotify.begin(), sznotify.end(), [&](const NotifyEntry& e) {
    return equalsIgnoreCase(e.nick, nick);
  });
  if (it == sznotify.end()) return false;
  sznotify.erase(it);
  return true;
}

NotifyEntry* notifyentry(std::string_view nick) {
  nick = withoutplus(nick);
  for (NotifyEntry& e : sznotify)
    if (equalsIgnoreCase(e.nick, nick)) return &e;
  return nullptr;
}

void setnotify() {
  for (NotifyEntry& e : sznotify) {
    e.online = false;
    e.pollState = 0;
  }
  if (findhwnd(notifywin)) ws().listClear(notifywin);
  NotifyReport = true;
}

void ShowNotifywindow() {
  if (findhwnd(notifywin)) {
    bringtofront(notifywin);
    return;
  }
  const Hwnd made = MakeNewWindow("Notify List");
  if (!made) return;
  for (const NotifyEntry& e : sznotify)
    if (e.online) ws().listInsert(made, -1, windowline(e));
}

void loadnotify() {
  sznotify.clear();
  for (const LineNode& node : loadsection("Notify", "n", ListType::Plain)) {
    std::string line = node.text;
    const std::string wave = takefield(line, "WAVE:");
    const std::string note = takefield(line, "NOTE:");
    addnotifynick(trimmed(line), note, wave);
  }
}

bool savenotify() {
  LineList lines;
  for (const NotifyEntry& e : sznotify) {
    std::string line = e.whois ? "+" + e.nick : e.nick;
    if (!e.note.empty()) line += " NOTE:" + e.note;
    if (!e.wave.empty()) line += " WAVE:" + e.wave;
    lines.aline(line, false, 0);
  }
  return savesection(lines, "Notify", "n", 0);
}

void resetNotify() {
  sznotify.clear();
  Notifying = NotifyReport = false;
}

}  // namespace quib
