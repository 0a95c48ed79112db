#include "lists/links.h"

#include <fmt/printf.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "app/entrypoints.h"
#include "app/hooks.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "irc/numerics.h"
#include "remote/masks.h"
#include "util/text.h"

namespace quib {

namespace {

namespace item {
constexpr int Connect = 3639, Copy = 3640, Display = 3641;
}

constexpr int kTabStops = 20;
constexpr int kDepthColours[] = {1, 2, 5, 0};

// The lines of the tree last shown with their depth, so the window can
// switch between list box and text.
std::vector<std::pair<std::string, int>> shown;

struct Link {
  std::string server, hub, hops, description;
  bool done = false;
};

Link readlink(std::string_view entry) {
  Link l;
  const std::size_t a = entry.find(',');
  const std::size_t b = a == std::string_view::npos ? a : entry.find(',', a + 1);
  l.server = entry.substr(0, a);
  if (b == std::string_view::npos) return l;
  l.hub = entry.substr(a + 1, b - a - 1);
  const std::string_view rest = entry.substr(b + 1);
  const std::size_t blank = rest.find(' ');
  l.hops = rest.substr(0, blank);
  if (blank != std::string_view::npos) l.description = rest.substr(blank + 1);
  return l;
}

bool wildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// The links in collected order, with each hub's servers by lower-cased hub
// name, so finding a server's next link costs no scan of the whole list
// (a masked server name is a pattern and is matched against every hub).
class LinkTree {
 public:
  explicit LinkTree(const LineList& list) {
    for (const LineNode& n : list) links_.push_back(readlink(n.text));
    for (std::size_t i = 0; i < links_.size(); ++i) byHub_[toLower(links_[i].hub)].push_back(i);
  }
  std::vector<Link>& links() { return links_; }

  // The first link not shown yet whose hub the server's name matches.
  std::optional<std::size_t> nextUnder(const std::string& server) {
    if (wildcard(server)) {
      for (std::size_t i = 0; i < links_.size(); ++i)
        if (!links_[i].done && findmatch(server, links_[i].hub)) return i;
      return std::nullopt;
    }
    const auto it = byHub_.find(toLower(server));
    if (it == byHub_.end()) return std::nullopt;
    std::vector<std::size_t>& under = it->second;
    std::size_t& from = cursor_[it->first];
    while (from < under.size() && links_[under[from]].done) ++from;
    if (from == under.size()) return std::nullopt;
    return under[from];
  }

 private:
  std::vector<Link> links_;
  std::unordered_map<std::string, std::vector<std::size_t>> byHub_;
  std::unordered_map<std::string, std::size_t> cursor_;
};

std::string linkline(const Link& l, int depth) {
  // Deeper than the last tab stop a line is indented no further.
  std::string line(static_cast<std::size_t>(std::min(depth, kTabStops)), '\t');
  line += l.description.empty() ? fmt::sprintf("%s (%s)", l.server, l.hops)
                                : fmt::sprintf("%s (%s) %s", l.server, l.hops, l.description);
  return line;
}

int depthcolour(int depth) {
  return depth == 0 ? 0 : kDepthColours[static_cast<std::size_t>(depth - 1) % 4];
}

void showline(WindowRecord* rec, const std::string& line, int depth) {
  if (opt.linksbox) {
    ws().listInsert(rec->handle, -1, line);
    return;
  }
  std::string plain = line;
  for (char& c : plain)
    if (c == '\t') c = ' ';
  Print(rec, plain, depthcolour(depth));
}

// A link and, depth first, the servers under it; a stack instead of
// recursion, so a long chain of servers cannot exhaust the program's stack.
void printlink(LinkTree& tree, std::size_t first, int depth) {
  std::vector<std::pair<std::size_t, int>> path;
  auto emit = [&](std::size_t i, int d) {
    Link& l = tree.links()[i];
    l.done = true;
    shown.emplace_back(linkline(l, d), d);
    path.emplace_back(i, d);
  };
  emit(first, depth);
  while (!path.empty()) {
    const auto [at, d] = path.back();
    const std::optional<std::size_t> next = tree.nextUnder(tree.links()[at].server);
    if (next)
      emit(*next, d + 1);
    else
      path.pop_back();
  }
}

void fill(WindowRecord* rec) {
  if (opt.linksbox) {
    ws().listHold(rec->handle, true);
    ws().listClear(rec->handle);
  }
  rec->buffer.freelines();
  for (const auto& [line, depth] : shown) showline(rec, line, depth);
  if (opt.linksbox)
    ws().listHold(rec->handle, false);
  else
    SetupScroll(rec, 0);
  if (!opt.linksbox) scrollWindow(rec, Scroll::Top);
}

WindowRecord* linkswindow() {
  if (WindowRecord* rec = findhwnd(linkswin)) return rec;
  if (!MakeNewWindow("Links List", NewWindow::Normal)) return nullptr;
  return findhwnd(linkswin);
}

std::string selectedline() {
  const std::vector<int> picked = ws().listSelection(linkswin);
  if (picked.empty() || picked.front() < 0 ||
      static_cast<std::size_t>(picked.front()) >= shown.size())
    return {};
  return shown[static_cast<std::size_t>(picked.front())].first;
}

void switchdisplay() {
  opt.linksbox = !opt.linksbox;
  ChildClose(linkswin);
  if (WindowRecord* rec = linkswindow()) {
    setlinkstabs(rec);
    fill(rec);
  }
}

}  // namespace

void setlinkstabs(WindowRecord* rec) {
  if (!rec || !opt.linksbox) return;
  const int width = ws().textWidth(rec->font, "W");
  std::vector<int> stops;
  for (int i = 0; i < kTabStops; ++i) stops.push_back(i * width);
  ws().setListTabs(rec->handle, stops);
}

void printlinks() {
  shown.clear();
  WindowRecord* rec = linkswindow();
  if (!rec) {
    Print(statwin, "*** ERROR: Unable to open Links Window!", kError);
    szlinks.freelines();
    return;
  }
  LinkTree tree(szlinks);
  szlinks.freelines();
  std::vector<Link>& links = tree.links();
  std::optional<std::size_t> root;
  for (std::size_t i = 0; i < links.size() && !root; ++i)
    if (equalsIgnoreCase(links[i].server, links[i].hub)) root = i;
  if (root) {
    printlink(tree, *root, 0);
    for (std::size_t i = 0; i < links.size(); ++i)
      if (!links[i].done) printlink(tree, i, 0);
  }
  setlinkstabs(rec);
  fill(rec);
  if (ws().frameActive()) ws().activate(rec->handle);
}

void PerformLink(const std::string& line) {
  std::string_view text = line;
  while (text.starts_with('\t')) text.remove_prefix(1);
  const std::size_t open = text.find('[');
  const std::size_t close = open == std::string_view::npos ? open : text.find(']', open);
  if (close != std::string_view::npos) {
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    if (inside.find('.') != std::string_view::npos && !inside.empty() &&
        (isDigit(inside.front()) || text.starts_with('*')))
      return runCommandLine(statwin, "/server $1", std::string(inside));
  }
  if (text.starts_with('*')) {
    Print(statwin, "*** Server address not available", kFeedback);
    return;
  }
  const std::string first(text.substr(0, text.find(' ')));
  if (!first.empty()) runCommandLine(statwin, "/server $1", first);
}

void linksmenu(Hwnd window) {
  if (window != linkswin || !findhwnd(linkswin)) return ws().beep();
  std::vector<MenuItem> menu;
  if (opt.linksbox)
    menu = {{item::Connect, "&Connect to server", false, true, {}},
            {item::Copy, "Co&py to Clipboard", false, true, {}},
            {0, "", false, true, {}},
            {item::Display, "&Display as text", false, true, {}}};
  else
    menu = {{item::Display, "&Display in listbox", false, true, {}}};
  const int choice = ws().popupMenu(linkswin, menu);
  if (choice == item::Display) return switchdisplay();
  if (choice != item::Connect && choice != item::Copy) return;
  const std::string line = selectedline();
  if (line.empty()) return ws().beep();
  if (choice == item::Connect) return PerformLink(line);
  ws().setClipboard(line.substr(line.find_first_not_of('\t')));
}

void resetLinks() {
  shown.clear();
}

}  // namespace quib
