// Per-window switches kept in quib.ini: beeping, on top and the font.
#include <fmt/printf.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "app/wrap.h"
#include "config/profile.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr const char* kDefaultFace = "FixedSys";
constexpr int kDefaultFontSize = 12;

// Dragged nick-list widths in pixels; channel names start with a prefix, so
// the channels' default never meets one of their own keys.
constexpr int kNickListMin = 24;
constexpr int kNickListMax = 4000;
constexpr const char* kChannelsNickList = "channel";

// A query for a nick and the chat "Chat with nick" share their key.
std::string beepKey(std::string_view name) {
  if (equalsIgnoreCase(name, kMessageWindowName)) return "wmessage";
  return std::string(lastWord(name));
}

std::string ontopKey(const WindowRecord* rec) {
  switch (rec->kind) {
    case WindowKind::Status: return "ostatus";
    case WindowKind::Channel: return rec->name;
    case WindowKind::Transfer: return rec->className == "get" ? "odccg" : "odccs";
    case WindowKind::ChannelsList: return "olist";
    case WindowKind::Finger: return "ofinger";
    case WindowKind::UrlList: return "ourl";
    case WindowKind::NotifyList: return "onotify";
    case WindowKind::LinksList: return "olinks";
    default: break;
  }
  return isMessageWindow(rec) ? "omessage" : std::string(lastWord(rec->name));
}

bool isOn(std::string_view section, const std::string& key) {
  return safeKey(key) && equalsIgnoreCase(getProfile(section, key, "off", 700, szINI), "on");
}

void writeSwitch(std::string_view section, const std::string& key, bool on) {
  if (!safeKey(key)) return;  // such a window keeps its state for this session only
  writeProfile(section, key, on ? std::optional<std::string_view>("on") : std::nullopt, szINI);
}

// The key a window's font is read from; a channel without its own key uses
// the channels' default.
std::string fontReadKey(const WindowRecord* rec) {
  switch (rec->kind) {
    case WindowKind::Status: return "fstatus";
    case WindowKind::Channel: {
      const std::string own = "f" + rec->name;
      if (safeKey(own) && !getProfile("Fonts", own, "", 700, szINI).empty()) return own;
      return "fchannel";
    }
    case WindowKind::Transfer: return rec->className == "get" ? "fdccg" : "fdccs";
    case WindowKind::ChannelsList: return "flist";
    case WindowKind::Finger: return "ffinger";
    case WindowKind::UrlList: return "fwwwlist";
    case WindowKind::NotifyList: return "fnotify";
    case WindowKind::LinksList: return "flinks";
    default: break;
  }
  return isMessageWindow(rec) ? "fmessage" : "fquery";
}

// The key a chosen font is stored under; none for a query, whose choice
// stays with that window.
std::optional<std::string> fontWriteKey(const WindowRecord* rec) {
  if (rec->kind == WindowKind::Channel) return "f" + rec->name;
  if (rec->kind == WindowKind::Query && !isMessageWindow(rec)) return std::nullopt;
  return fontReadKey(rec);
}

}  // namespace

bool getbeep(std::string_view name) { return isOn("Beeping", beepKey(name)); }

void setbeep(Hwnd handle) {
  WindowRecord* rec = findhwnd(handle);
  if (!rec) return;
  const bool on = !rec->beeping;
  const std::string key = beepKey(rec->name);
  writeSwitch("Beeping", key, on);
  for (const auto& p : szch) {
    const bool shared = p.get() == rec || equalsIgnoreCase(beepKey(p->name), key);
    if (!shared || !p->handle) continue;
    if (p->kind != WindowKind::Channel && p->kind != WindowKind::Query) continue;
    p->beeping = on;
    ws().checkWindowMenu(p->handle, cmd::Beeping, on);
  }
}

bool getontop(const WindowRecord* rec) { return isOn("OnTop", ontopKey(rec)); }

void setontop(Hwnd handle) {
  WindowRecord* rec = findhwnd(handle);
  if (!rec) return;
  rec->onTop = !rec->onTop;
  writeSwitch("OnTop", ontopKey(rec), rec->onTop);
  ws().setOnTop(handle, rec->onTop);
  ws().checkWindowMenu(handle, cmd::OnTop, rec->onTop);
}

void getfont(WindowRecord* rec) {
  const std::string key = fontReadKey(rec);
  const std::string value = getProfile("Fonts", key, "FixedSys,12", 700, szINI);
  const std::size_t comma = value.find(',');
  if (comma == std::string::npos) {
    rec->fontName = kDefaultFace;
    rec->fontSize = kDefaultFontSize;
    return;
  }
  const std::string face = cutTo(std::string_view(value).substr(0, comma), kFontNameSize - 1);
  rec->fontName = face.empty() ? kDefaultFace : face;
  const long long size = toNumber(std::string_view(value).substr(comma + 1));
  const bool usable = size > 0 && size <= std::numeric_limits<int>::max();
  rec->fontSize = usable ? static_cast<int>(size) : kDefaultFontSize;
}

int nickListBase(FontId font) {
  return ws().textWidth(font, "WIWIWIWIWW") + ws().scrollBarWidth() - (Is95 ? 1 : 0) + 3;
}

// Three times the usual width holds about thirty characters; the text area
// keeps the rest.
void fitNickList(WindowRecord* rec, std::string_view shown) {
  if (!rec || !rec->handle || rec->kind != WindowKind::Channel || rec->nickListChosen) return;
  const int limit = 3 * nickListBase(rec->font);
  if (rec->nickListWidth >= limit) return;
  const int wanted = ws().textWidth(rec->font, shown) + ws().scrollBarWidth() + 3 +
                     ws().textWidth(rec->font, "W");
  if (wanted <= rec->nickListWidth) return;
  rec->nickListWidth = std::min(wanted, limit);
  ws().setNickListWidth(rec->handle, rec->nickListWidth);
  SetupScroll(rec, rec->scrollPos >= rec->scrollMax ? 1 : 0);
}

namespace {

// Windows that ask for the same font share one handle, so what is measured
// of it (character widths above all) is measured once for all of them.
struct SharedFont {
  FontId id;
  int users;
};
std::map<std::tuple<std::string, int, int>, SharedFont> sharedFonts;

FontId shareFont(const std::string& face, int height, int weight) {
  const auto key = std::make_tuple(face, height, weight);
  if (auto found = sharedFonts.find(key); found != sharedFonts.end()) {
    ++found->second.users;
    return found->second.id;
  }
  const FontId font = ws().createFont(face, height, weight);
  if (font) sharedFonts.emplace(key, SharedFont{font, 1});
  return font;
}

}  // namespace

void releaseWindowFont(FontId font) {
  const auto shared = std::find_if(sharedFonts.begin(), sharedFonts.end(),
                                   [font](const auto& entry) { return entry.second.id == font; });
  if (shared != sharedFonts.end() && --shared->second.users > 0) return;
  if (shared != sharedFonts.end()) sharedFonts.erase(shared);
  forgetFontWidths(font);
  ws().releaseFont(font);
}

void resetWindowFonts() {
  sharedFonts.clear();
}

bool getfsize(WindowRecord* rec, const std::string& face, int size) {
  // Each whole hundred above 100 is weight; what is left is the height. The
  // weight 0 asks for the platform's normal weight.
  long long height = size < 0 ? -static_cast<long long>(size) : size, weight = 0;
  if (height > 100) {
    const long long hundreds = (height - 1) / 100;
    height -= hundreds * 100;
    weight = hundreds * 100;
  }
  const FontId font = shareFont(face, static_cast<int>(height), static_cast<int>(weight));
  if (!font) return false;
  const FontMetrics m = ws().fontMetrics(font);
  if (rec->font) releaseWindowFont(rec->font);
  rec->font = font;
  // The face stays as stored even when the platform had to substitute one.
  rec->fontName = cutTo(face, kFontNameSize - 1);
  rec->fontSize = size;
  rec->charWidth = std::max(m.averageCharWidth, 1);
  rec->lineHeight = m.height + m.externalLeading + 1;
  if (rec->kind == WindowKind::Channel && !rec->nickListChosen)
    rec->nickListWidth = nickListBase(font);
  return true;
}

void chooseNickListWidth(WindowRecord* rec, int width) {
  if (!rec || rec->kind != WindowKind::Channel) return;
  rec->nickListWidth = std::clamp(width, kNickListMin, kNickListMax);
  rec->nickListChosen = true;
  const std::string stored = std::to_string(rec->nickListWidth);
  if (safeKey(rec->name)) writeProfile("NickList", rec->name, stored, szINI);
  writeProfile("NickList", kChannelsNickList, stored, szINI);
  if (!rec->handle) return;
  ws().setNickListWidth(rec->handle, rec->nickListWidth);
  SetupScroll(rec, rec->scrollPos >= rec->scrollMax ? 1 : 0);
  // The lines in view wrap again for what the drag left of the text area.
  ws().invalidate(rec->handle);
}

void getnicklistwidth(WindowRecord* rec) {
  if (rec->kind != WindowKind::Channel) return;
  std::string stored = safeKey(rec->name) ? getProfile("NickList", rec->name, "", 700, szINI) : "";
  if (stored.empty()) stored = getProfile("NickList", kChannelsNickList, "", 700, szINI);
  const long long width = toNumber(stored);
  if (width < kNickListMin || width > kNickListMax) return;  // none stored, or not a width
  rec->nickListWidth = static_cast<int>(width);
  rec->nickListChosen = true;
}

void showfonts(Hwnd handle) {
  WindowRecord* rec = findhwnd(handle);
  if (!rec) return;
  // Channels and queries may set the font of their kind's windows to come.
  const bool query = rec->kind == WindowKind::Query && !isMessageWindow(rec);
  const std::string label = rec->kind == WindowKind::Channel ? "channel font"
                            : query                          ? "query/chat font"
                                                             : "";
  bool asDefault = false;
  const auto chosen = ws().chooseFont(rec->fontName, rec->fontSize, label, asDefault);
  if (!chosen || !getfsize(rec, chosen->first, chosen->second)) return;
  ws().setWindowFont(handle, rec->font);
  SetupScroll(rec, 0);
  ws().invalidate(handle);
  std::optional<std::string> key = fontWriteKey(rec);
  if (asDefault && !label.empty()) {
    // The channel's own key would stand before the default.
    if (rec->kind == WindowKind::Channel && key && safeKey(*key))
      writeProfile("Fonts", *key, std::nullopt, szINI);
    key = query ? "fquery" : "fchannel";
  }
  if (key && safeKey(*key))
    writeProfile("Fonts", *key, fmt::sprintf("%s,%d", rec->fontName, rec->fontSize), szINI);
}

}  // namespace quib
