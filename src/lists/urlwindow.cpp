#include "lists/urlwindow.h"

#include <fmt/printf.h>

#include <algorithm>
#include <vector>

#include "app/entrypoints.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "lists/openurl.h"
#include "lists/urls.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

bool marked(std::string_view text) { return text.starts_with('?'); }

// Window order: by row, with the "?"-marked ones first or last.
bool shownBefore(const std::string& a, const std::string& b) {
  if (marked(a) != marked(b)) return opt.anqu ? marked(a) : marked(b);
  return compareIgnoreCase(urlwindowline(a), urlwindowline(b)) < 0;
}

// The szurl entry a row shows.
LineNode* entryOfRow(std::string_view row) {
  if (row.size() < 3) return nullptr;
  const std::size_t at = row.find("\tURL:", 3);
  if (at == std::string_view::npos) return nullptr;
  const std::string text = urltext({row[1], std::string(row.substr(3, at - 3)),
                                    std::string(row.substr(at + 5))});
  for (LineNode& node : szurl)
    if (node.text == text) return &node;
  return nullptr;
}

void editurl(LineNode& node) {
  UrlEntry e = urlentry(node.text);
  const auto address = ws().askText("Edit URL", "URL address:", e.address);
  if (!address || address->empty()) return;
  const auto description = ws().askText("Edit URL", "Description:", e.description);
  if (!description || description->empty()) return;
  e.address = *address;
  e.description = *description;
  node.text = cutTo(urltext(e), kLineTextMax);
  urlsChanged();
  FillURLwindow();
  saveurls(false);
}

}  // namespace

std::string urlwindowline(std::string_view text) {
  const UrlEntry e = urlentry(text);
  return fmt::sprintf(" %c\t%s\tURL:%s", e.marker, e.description, e.address);
}

void setURLtitle() {
  if (!findhwnd(urlwin)) return;
  const std::size_t slash = szURLFile.find_last_of('/');
  const std::string file = slash == std::string::npos ? szURLFile : szURLFile.substr(slash + 1);
  ws().setCaption(urlwin, fmt::sprintf("URL List [%s]", file));
}

void FillURLwindow() {
  if (!findhwnd(urlwin)) return;
  std::vector<std::string> texts;
  for (const LineNode& node : szurl) texts.push_back(node.text);
  std::stable_sort(texts.begin(), texts.end(), shownBefore);
  ws().listHold(urlwin, true);
  ws().listClear(urlwin);
  for (const std::string& text : texts) ws().listInsert(urlwin, -1, urlwindowline(text));
  ws().listHold(urlwin, false);
}

void ShowURLwindow() {
  if (findhwnd(urlwin)) {
    bringtofront(urlwin);
    return;
  }
  if (!MakeNewWindow("URL List")) return;
  setURLtitle();
  FillURLwindow();
}

void urlCaught(const std::string& text) {
  if (!findhwnd(urlwin)) return;
  ws().listInsert(urlwin, opt.anqu ? 0 : -1, urlwindowline(text));
  if (ws().showState(urlwin) == ShowState::Minimized) ws().setIconMark(urlwin, IconMark::Highlight);
}

void toggleURLwindow() {
  if (findhwnd(urlwin) && ws().activeChild() == urlwin)
    ChildClose(urlwin);
  else
    ShowURLwindow();
}

void urlrowaction(Hwnd, const std::string& row) {
  LineNode* node = entryOfRow(row);
  if (!node) return;
  if (opt.uedit)
    OpenURL(urlentry(node->text).address);
  else
    editurl(*node);
}

}  // namespace quib
