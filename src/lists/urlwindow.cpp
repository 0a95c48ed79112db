#include "lists/urlwindow.h"

#include <fmt/printf.h>

#include <algorithm>
#include <vector>

#include "app/entrypoints.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/listfile.h"
#include "config/options.h"
#include "config/settings.h"
#include "lists/openurl.h"
#include "lists/urls.h"
#include "script/commandhandlers.h"
#include "script/evaluate.h"
#include "util/text.h"

namespace quib {

namespace {

// Menu commands of the window.
namespace item {
constexpr int View = 3642, Add = 3644, Edit = 3645, Delete = 3646, Load = 3647, Save = 3648,
              Options = 3649, SendTo = 3650;
}

// The szurl texts of the window's rows, in their shown order.
std::vector<std::string> shown;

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

// Address, description and marker, each to be filled; false when cancelled.
bool askurl(const std::string& title, UrlEntry& e) {
  const auto address = ws().askText(title, "URL address:", e.address);
  if (!address || address->empty()) return false;
  const auto description = ws().askText(title, "Description:", e.description);
  if (!description || description->empty()) return false;
  const auto marker = ws().askText(title, "Marker (one character):", std::string(1, e.marker));
  if (!marker || marker->empty()) return false;
  e = {marker->front(), *description, *address};
  return true;
}

void changed() {
  urlsChanged();
  FillURLwindow();
  saveurls(false);
}

void editurl(LineNode& node) {
  UrlEntry e = urlentry(node.text);
  if (!askurl("Edit URL", e)) return;
  node.text = cutTo(urltext(e), kLineTextMax);
  changed();
}

// The entries of the selected rows.
std::vector<LineNode*> selected() {
  std::vector<LineNode*> nodes;
  for (const int row : ws().listSelection(urlwin)) {
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) continue;
    for (LineNode& node : szurl)
      if (node.text == shown[static_cast<std::size_t>(row)]) {
        nodes.push_back(&node);
        break;
      }
  }
  return nodes;
}

// Channels and queries a row can be sent to, in window order.
std::vector<Hwnd> sendTargets() {
  std::vector<Hwnd> targets;
  for (const auto& rec : szch)
    if ((rec->kind == WindowKind::Channel ||
         (rec->kind == WindowKind::Query && !isMessageWindow(rec.get()))) &&
        !rec->name.starts_with("Serving "))
      targets.push_back(rec->handle);
  return targets;
}

std::vector<MenuItem> urlmenu(std::size_t selections, const std::vector<Hwnd>& targets) {
  MenuItem sendTo{0, "&Send to", false, selections > 0, {}};
  for (std::size_t i = 0; i < targets.size(); ++i)
    sendTo.children.push_back({item::SendTo + static_cast<int>(i), findhwnd(targets[i])->name});
  if (sendTo.children.empty()) sendTo.children.push_back({0, ""});
  return {{item::Add, "&Add..."},
          {item::Edit, "&Edit...", false, selections > 0},
          {item::Delete, "&Delete", false, selections > 0},
          {0, ""},
          {item::View, "&View", false, selections == 1},
          sendTo,
          {0, ""},
          {item::Load, "&Load"},
          {item::Save, "&Save"},
          {0, ""},
          {item::Options, "&Options"}};
}

void sendurls(Hwnd target, const std::vector<LineNode*>& nodes) {
  if (nodes.empty()) return ws().beep();
  for (LineNode* node : nodes) {
    const UrlEntry e = urlentry(node->text);
    const std::string text =
        opt.sutwa ? fmt::sprintf("%s %s", e.description, e.address) : e.address;
    // As said, never as a command: a description may begin with "/".
    parseinput(target, text, std::nullopt, Mode::Literal);
  }
}

void editselected(const std::vector<LineNode*>& nodes) {
  if (nodes.empty()) return ws().beep();
  if (nodes.size() == 1) return editurl(*nodes.front());
  // Several at once change only their markers.
  const auto marker = ws().askText("Edit URL <multiple selections>", "Marker (one character):",
                                   std::string(1, nodes.front()->text.front()));
  if (!marker || marker->empty()) return;
  for (LineNode* node : nodes) node->text.front() = marker->front();
  changed();
}

void deleteselected(const std::vector<LineNode*>& nodes) {
  if (nodes.empty()) return ws().beep();
  if (ws().askYesNo("Delete URLs", fmt::sprintf("Delete the %d selected URL(s)?",
                                                static_cast<int>(nodes.size()))) != Answer::Yes)
    return;
  for (LineNode* node : nodes)
    for (auto it = szurl.begin(); it != szurl.end(); ++it)
      if (&*it == node) {
        szurl.rline(it);
        break;
      }
  changed();
}

void loadurls() {
  const auto file = ws().openFileDialog("Quib Load URLs from...", szURLFile,
                                        {{"INI files (*.ini)", "*.ini"}});
  if (!file) return;
  szURLFile = *file;
  szurl = load("[Urls]", "", szURLFile, ListType::Urls);
  urlsChanged();
  setURLtitle();
  FillURLwindow();
}

void saveas() {
  const auto file = ws().saveFileDialog("Quib Save URLs to...", szURLFile, "urls.ini");
  if (!file) return;
  szURLFile = *file;
  saveurls(false);
  setURLtitle();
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
  shown = std::move(texts);
}

void ShowURLwindow() {
  if (findhwnd(urlwin)) {
    bringtofront(urlwin);
    return;
  }
  if (!MakeNewWindow("URL List")) return;
  SetURL(false);
  setURLtitle();
  FillURLwindow();
}

void urlCaught(const std::string& text) {
  const bool inFront = findhwnd(urlwin) && ws().activeChild() == urlwin &&
                       ws().showState(urlwin) != ShowState::Minimized;
  if (!inFront) SetURL(true);
  if (!findhwnd(urlwin)) return;
  ws().listInsert(urlwin, opt.anqu ? 0 : -1, urlwindowline(text));
  shown.insert(opt.anqu ? shown.begin() : shown.end(), text);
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

void urlwindowmenu(Hwnd window) {
  if (window != urlwin || !findhwnd(urlwin)) return ws().beep();
  const std::vector<LineNode*> nodes = selected();
  const std::vector<Hwnd> targets = sendTargets();
  const int choice = ws().popupMenu(urlwin, urlmenu(nodes.size(), targets));
  switch (choice) {
    case 0: return;
    case item::Add: {
      UrlEntry e{' ', "", ""};
      if (!askurl("Add URL", e)) return;
      szurl.aline(urltext(e), false, 0);
      return changed();
    }
    case item::Edit: return editselected(nodes);
    case item::Delete: return deleteselected(nodes);
    case item::View:
      if (nodes.size() != 1) return ws().beep();
      OpenURL(urlentry(nodes.front()->text).address);
      return;
    case item::Load: return loadurls();
    case item::Save: return saveas();
    case item::Options: return urloptions();
    default:
      if (choice >= item::SendTo && choice - item::SendTo < static_cast<int>(targets.size()))
        sendurls(targets[static_cast<std::size_t>(choice - item::SendTo)], nodes);
  }
}

}  // namespace quib
