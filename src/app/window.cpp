#include "app/window.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/find.h"
#include "app/hooks.h"
#include "app/log.h"
#include "app/print.h"
#include "app/windowplace.h"
#include "config/options.h"
#include "util/channelname.h"
#include "util/formatcodes.h"
#include "util/text.h"

namespace quib {

namespace {

// Every server line looks its window up by handle or name, among thousands
// of windows. Only records with a window are listed. Handles are small
// numbers the platform counts up from 1, so a record sits at its handle's
// place: a hash costs more than the rest of a lookup.
std::vector<WindowRecord*> byHandle;
std::unordered_multimap<std::string, WindowRecord*> byName;  // lower-case names

bool listable(Hwnd handle) {
  return handle > 0;
}

void unlist(WindowRecord* rec) {
  if (!listable(rec->handle)) return;
  const auto h = static_cast<std::size_t>(rec->handle);
  if (h < byHandle.size() && byHandle[h] == rec) byHandle[h] = nullptr;
  auto [it, end] = byName.equal_range(toLower(rec->name));
  while (it != end && it->second != rec) ++it;
  if (it != end) byName.erase(it);
}

void list(WindowRecord* rec) {
  if (!listable(rec->handle)) return;
  const auto h = static_cast<std::size_t>(rec->handle);
  if (h >= byHandle.size()) byHandle.resize(h + 1, nullptr);
  byHandle[h] = rec;
  byName.emplace(toLower(rec->name), rec);
}

}  // namespace

// After the lists above: records leave them as they go, at exit too.
std::list<std::unique_ptr<WindowRecord>> szch;
Hwnd statwin = 0, listwin = 0, urlwin = 0, notifywin = 0, linkswin = 0, fingerwin = 0;
Hwnd CActive = 0;
Hwnd LActive = 0;
int Active = 0;
bool Is95 = true;
int ebX = 2;
std::string chinv;
int mindcc = 0;

WindowRecord::~WindowRecord() { unlist(this); }

void WindowRecord::setHandle(Hwnd h) {
  unlist(this);
  handle = h;
  list(this);
}

void WindowRecord::setName(std::string_view text) {
  unlist(this);
  name = cutTo(text, kNameSize - 1);
  list(this);
}

void WindowRecord::setTopic(std::string_view text) { topic = cutTo(text, kTopicSize - 1); }
void WindowRecord::setModes(std::string_view text) { modes = cutTo(text, kModesSize - 1); }

WindowRecord* chnew() {
  std::unique_ptr<WindowRecord> rec(new (std::nothrow) WindowRecord);
  if (!rec) return nullptr;
  szch.push_back(std::move(rec));
  return szch.back().get();
}

void chfree(WindowRecord* rec) {
  auto it = std::find_if(szch.begin(), szch.end(), [rec](const auto& p) { return p.get() == rec; });
  if (it == szch.end()) return;
  if (rec->logFile >= 0) closelog(rec->logFile);
  rec->logFile = -1;
  if (selectionActive(rec)) clearcp();
  forgetFound(rec);
  if (rec->font) releaseWindowFont(rec->font);
  if (rec->kind == WindowKind::Channel) channelClosed(rec);
  szch.erase(it);
}

bool isch(const WindowRecord* rec) {
  return std::any_of(szch.begin(), szch.end(), [rec](const auto& p) { return p.get() == rec; });
}

WindowRecord* findhwnd(Hwnd handle) {
  if (!listable(handle)) return nullptr;
  const auto h = static_cast<std::size_t>(handle);
  return h < byHandle.size() ? byHandle[h] : nullptr;
}

WindowRecord* exists(std::string_view name) {
  if (name.empty()) return nullptr;
  const auto [first, end] = byName.equal_range(toLower(name));
  if (first == end) return nullptr;
  if (std::next(first) == end) return first->second;
  // Of windows that share a name, the oldest.
  for (const auto& p : szch)
    if (p->handle && equalsIgnoreCase(p->name, name)) return p.get();
  return nullptr;
}

WindowRecord* statusRecord() { return findhwnd(statwin); }

WindowKind kindForName(std::string_view name) {
  if (equalsIgnoreCase(name, kStatusName)) return WindowKind::Status;
  if (equalsIgnoreCase(name, "Channels List")) return WindowKind::ChannelsList;
  if (equalsIgnoreCase(name, "Finger Window")) return WindowKind::Finger;
  if (equalsIgnoreCase(name, "URL List")) return WindowKind::UrlList;
  if (equalsIgnoreCase(name, "Notify List")) return WindowKind::NotifyList;
  if (equalsIgnoreCase(name, "Links List")) return WindowKind::LinksList;
  if (startsWithIgnoreCase(name, "Get ") || startsWithIgnoreCase(name, "Send "))
    return WindowKind::Transfer;
  if (channelType(name)) return WindowKind::Channel;
  return WindowKind::Query;
}

std::string classForName(std::string_view name) {
  switch (kindForName(name)) {
    case WindowKind::Status: return "status";
    case WindowKind::Channel: return "channel";
    case WindowKind::Transfer: return startsWithIgnoreCase(name, "Get ") ? "get" : "send";
    case WindowKind::ChannelsList: return "list";
    case WindowKind::Finger: return "finger";
    case WindowKind::UrlList: return "url";
    case WindowKind::NotifyList: return "notify";
    case WindowKind::LinksList: return "links";
    default: break;
  }
  if (startsWithIgnoreCase(name, "Chat ")) return "chat";
  if (startsWithIgnoreCase(name, "Serving ")) return "fserv";
  return "query";
}

bool isMessageWindow(const WindowRecord* rec) {
  return rec->kind == WindowKind::Query && equalsIgnoreCase(rec->name, kMessageWindowName);
}

bool GetRect(Hwnd handle, WindowRecord** rec, Rect* area, bool* minimized) {
  WindowRecord* r = findhwnd(handle);
  if (rec) *rec = r;
  if (minimized) *minimized = false;
  if (!r) return false;
  const Rect client = ws().clientRect(handle);
  int bottom = client.height();
  if (r->kind == WindowKind::Status || r->kind == WindowKind::Channel ||
      r->kind == WindowKind::Query) {
    const bool twoLines = opt.mleb && r->kind != WindowKind::Status;
    bottom -= r->lineHeight * (twoLines ? 2 : 1) + ebX;
  }
  const bool iconic = ws().showState(handle) == ShowState::Minimized;
  if (minimized) *minimized = iconic;
  int right = iconic ? r->textWidth : client.width();
  const int scrollBar = ws().scrollBarWidth();
  if (r->kind == WindowKind::Channel)
    right -= shownNickListWidth(r->nickListWidth, right, scrollBar);
  right -= scrollBar;
  if (area) *area = Rect{0, 0, std::max(right, 0), std::max(bottom, 0)};
  return true;
}

int shownNickListWidth(int wanted, int width, int scrollBar) {
  return std::max(0, std::min(wanted, width - scrollBar - kNarrowestTextArea));
}

void settitle(WindowRecord* rec) {
  std::string caption = rec->name;
  if (!rec->modes.empty()) caption += " " + rec->modes;
  // A title bar cannot draw formatting codes; the topic itself keeps them.
  if (!rec->topic.empty()) caption += ": " + stripCodes(rec->topic);
  if (rec->handle) ws().setCaption(rec->handle, caption);
}

void legalize(std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 0 && isChannelType(c)) continue;
    if (!isLetter(c) && !isDigit(c)) text[i] = '_';
  }
}

std::string makefname(const WindowRecord* rec, std::string_view extension) {
  std::string base;
  if (rec->kind == WindowKind::Status) base = "status";
  else if (rec->kind == WindowKind::Channel) base = rec->name;
  else if (rec->kind == WindowKind::Finger) base = "finger";
  else if (rec->kind == WindowKind::LinksList) base = "links";
  else if (isMessageWindow(rec)) base = "messages";
  else base = std::string(lastWord(rec->name));
  legalize(base);
  // Only the old shell's short file names need the cut.
  if (!Is95 && base.size() > 8) base.resize(8);
  return base + std::string(extension);
}

bool safeKey(std::string_view key) {
  if (key.empty() || key[0] == '[' || key[0] == ';') return false;
  return key.find_first_of(std::string_view("=\r\n\0", 4)) == std::string_view::npos;
}

void resetWindows() {
  while (!szch.empty()) {
    WindowRecord* rec = szch.back().get();
    if (rec->logFile >= 0) closelog(rec->logFile);
    if (rec->kind == WindowKind::Channel) channelClosed(rec);
    szch.pop_back();
  }
  statwin = listwin = urlwin = notifywin = linkswin = fingerwin = 0;
  CActive = LActive = 0;
  Active = 0;
  chinv.clear();
  resetWindowFonts();
  mindcc = 0;
  cascadeCounter = 0;
}

}  // namespace quib
