#include "lists/channellist.h"

#include <fmt/printf.h>

#include <ctime>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <utility>

#include "app/hooks.h"
#include "app/print.h"
#include "app/window.h"
#include "config/filestore.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/hooks.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "lists/channelcriteria.h"
#include "lists/channelsfolder.h"
#include "lists/openurl.h"
#include "lists/urls.h"
#include "net/connection.h"
#include "script/commandhandlers.h"
#include "util/clock.h"
#include "util/text.h"

namespace quib {

int numchans = 0;
int numchansshown = 0;

namespace {

namespace item {
constexpr int Join = 3624, Names = 3625, AddToFolder = 3626, SaveToFile = 3627, ViewUrl = 3628,
              ExtractUrl = 3629, Parameters = 3630;
}

constexpr std::size_t kNameMin = 2, kNameMax = 25;
constexpr std::size_t kUsersDigits = 9;
constexpr int kLiveCaptionEvery = 10;
constexpr int kReadCaptionEvery = 100;
constexpr const char* kListFile = "channels.txt";

// Rows in window order. The first part of a key is what the order sorts by
// (the lower-cased name, the user count written to a fixed width, the
// lower-cased topic; empty for arrival order), the second the lower-cased
// name when the first is something else, so equal counts and topics go by
// name; the arrival number keeps equal keys apart.
struct RowKey {
  std::string first, second;
  std::uint64_t arrival = 0;
};
struct RowLess {
  bool descending = false;
  bool operator()(const RowKey& a, const RowKey& b) const {
    if (const int c = a.first.compare(b.first); c != 0) return descending ? c > 0 : c < 0;
    if (const int c = a.second.compare(b.second); c != 0) return c < 0;
    return a.arrival < b.arrival;
  }
};
using Rows = __gnu_pbds::tree<RowKey, std::string, RowLess, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

Rows rows;
ListOrder order = ListOrder::Criteria;
bool descendingOrder = false;
std::uint64_t arrivals = 0;
std::string header;
// The list file as the reply fills it; written whole at its end, so an
// unfinished listing never replaces the last complete one.
std::string listfile;
bool listfileOpen = false;

std::string listpath() {
  return szPATH + kListFile;
}

void caption(bool withHeader) {
  if (!findhwnd(listwin)) return;
  std::string shown = fmt::sprintf("%d/%d Channels", numchansshown, numchans);
  if (withHeader && !header.empty()) shown += " on " + header;
  ws().setCaption(listwin, shown);
}

void emptyrows() {
  rows.clear();
  arrivals = 0;
  header.clear();
  numchans = numchansshown = 0;
  if (findhwnd(listwin)) ws().listClear(listwin);
}

// A user count: a plain decimal number.
bool readusers(std::string_view text, long long& users) {
  if (text.empty() || text.size() > kUsersDigits ||
      text.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  users = toNumber(text);
  return true;
}

std::string rowtext(std::string_view name, std::string_view users, std::string_view topic) {
  return topic.empty() ? fmt::sprintf(" %s\t%s", name, users)
                       : fmt::sprintf(" %s\t%s\t%s", name, users, topic);
}

RowKey keyof(std::string_view name, long long users, std::string_view topic,
             std::uint64_t arrival) {
  switch (order) {
    case ListOrder::Criteria:
      return {opt.dscl ? std::string() : toLower(name), {}, arrival};
    case ListOrder::Channel:
      return {toLower(name), {}, arrival};
    case ListOrder::Users:
      return {fmt::sprintf("%09lld", users), toLower(name), arrival};
    case ListOrder::Topic:
      return {toLower(topic), toLower(name), arrival};
  }
  return {};
}

// Puts an entry into the window when the criteria show it.
void offer(std::string_view name, std::string_view users, long long count, std::string_view topic,
           std::string_view tested) {
  if (!findhwnd(listwin) || !channelshown(name, count, tested)) return;
  const RowKey key = keyof(name, count, topic, arrivals++);
  const auto [at, added] = rows.insert({key, rowtext(name, users, topic)});
  ++numchansshown;
  ws().listInsert(listwin, static_cast<int>(rows.order_of_key(key)), at->second);
}

bool makewindow() {
  if (findhwnd(listwin)) return true;
  return MakeNewWindow("Channels List") != 0;
}

void showwindow() {
  if (ws().showState(listwin) == ShowState::Minimized) ws().show(listwin, ShowState::Normal, false);
  if (ws().frameActive()) ws().activate(listwin);
}

// The parts of a row: name, users and topic, as views into it.
template <typename Text>
struct Parts {
  Text name, users, topic;
};
Parts<std::string_view> fieldsof(std::string_view row) {
  Parts<std::string_view> p;
  if (row.starts_with(' ')) row.remove_prefix(1);
  const std::size_t a = row.find('\t');
  p.name = row.substr(0, a);
  if (a == std::string_view::npos) return p;
  const std::size_t b = row.find('\t', a + 1);
  p.users = row.substr(a + 1, b == std::string_view::npos ? b : b - a - 1);
  if (b != std::string_view::npos) p.topic = row.substr(b + 1);
  return p;
}
// The same, kept apart from the row.
using RowParts = Parts<std::string>;
RowParts partsof(std::string_view row) {
  const Parts<std::string_view> p = fieldsof(row);
  return {std::string(p.name), std::string(p.users), std::string(p.topic)};
}

// A row's key in the present order.
RowKey keyofrow(const RowKey& old, const std::string& row) {
  const Parts<std::string_view> p = fieldsof(row);
  return keyof(p.name, toNumber(p.users), p.topic, old.arrival);
}

// Back to the order of the criteria, for a window made again.
void forgetorder() {
  order = ListOrder::Criteria;
  descendingOrder = false;
  Rows fresh;
  rows.swap(fresh);
}

std::optional<RowParts> selectedrow() {
  const std::vector<int> picked = ws().listSelection(listwin);
  if (picked.empty() || picked.front() < 0 ||
      static_cast<std::size_t>(picked.front()) >= rows.size())
    return std::nullopt;
  return partsof(channellistrow(static_cast<std::size_t>(picked.front())));
}

MenuItem entry(int command, const char* label, bool enabled = true) {
  return {command, label, false, enabled, {}};
}

std::vector<MenuItem> listmenu(bool picked) {
  return {entry(item::Join, "&Join channel", picked),
          entry(item::Names, "&List users", picked),
          entry(item::AddToFolder, "&Add to folder", picked),
          entry(0, ""),
          entry(item::SaveToFile, "Save to &file", !rows.empty()),
          {0,
           "&URL Address",
           false,
           picked,
           {entry(item::ViewUrl, "&View"), entry(item::ExtractUrl, "&Extract")}},
          entry(0, ""),
          entry(item::Parameters, "&Set parameters")};
}

}  // namespace

void ResetListWindow() {
  InListing = 2;
  if (!makewindow()) {
    numchans = numchansshown = 0;
    Print(statwin, "*** ERROR: Unable to open Channels List Window!", kError);
  } else {
    emptyrows();
    caption(false);
  }
  PrintSP(statwin, kNormal);
  Print(statwin, "Listing channels", kNormal);
  header = szCHN + " " + calendarText(std::time(nullptr), true).value_or("");
  listfile = header + "\n";
  listfileOpen = true;
  parseck();
}

void addlistentry(const ServerLine& line) {
  // channel, users and the topic as the trailing parameter
  if (line.tk.trailing != 5) return;
  const std::string& name = line.tk[3];
  long long count = 0;
  if (name.size() < kNameMin || name.size() > kNameMax || !chanprefix(name) ||
      !readusers(line.tk[4], count))
    return;
  const std::string& users = line.tk[4];
  const std::string& topic = line.tk[5];
  ++numchans;
  const std::string tested = matchtextof(name, topic);
  offer(name, users, count, topic, tested);
  if (listfileOpen && channelkept(name, count, tested))
    listfile += topic.empty() ? fmt::sprintf("%s %s\n", name, users)
                              : fmt::sprintf("%s %s %s\n", name, users, topic);
  if (numchans % kLiveCaptionEvery == 0) caption(false);
}

void endlisting() {
  if (listfileOpen && !replaceFile(listpath(), listfile))
    Print(statwin, fmt::sprintf("*** Unable to write %s", listpath()), kError);
  listfile.clear();
  listfile.shrink_to_fit();
  listfileOpen = false;
  caption(true);
}

void clearlistwindow() {
  if (!findhwnd(listwin)) return;
  emptyrows();
  caption(false);
  showwindow();
}

void refilterlist() {
  std::string content;
  if (readWholeFile(listpath(), &content, nullptr) != FileState::Ok) return ws().beep();
  if (!makewindow()) return ws().beep();
  emptyrows();
  showwindow();
  ws().listHold(listwin, true);
  parseck();
  std::string_view rest = content;
  bool first = true;
  int read = 0;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (first) {
      header = line;
      first = false;
      continue;
    }
    const std::size_t a = line.find(' ');
    if (a == std::string_view::npos || a == 0) continue;
    const std::size_t b = line.find(' ', a + 1);
    const std::string_view name = line.substr(0, a);
    const std::string_view users = line.substr(a + 1, b == std::string_view::npos ? b : b - a - 1);
    const std::string_view topic = b == std::string_view::npos ? "" : line.substr(b + 1);
    long long count = 0;
    if (!readusers(users, count)) continue;
    ++numchans;
    offer(name, users, count, topic, matchtextof(name, topic));
    if (++read % kReadCaptionEvery == 0) caption(false);
  }
  caption(true);
  ws().listHold(listwin, false);
}

std::size_t channellistsize() {
  return rows.size();
}

const std::string& channellistrow(std::size_t index) {
  static const std::string none;
  if (index >= rows.size()) return none;
  return rows.find_by_order(index)->second;
}

const std::string& channellistheader() {
  return header;
}

void sortchannellist(ListOrder by, bool descending, std::vector<int>& follow) {
  if (by == ListOrder::Criteria) descending = false;
  if (by == order && descending == descendingOrder) return;
  order = by;
  descendingOrder = descending;
  // The followed rows' keys in the new order, before their texts move.
  std::vector<std::optional<RowKey>> followed;
  for (const int index : follow) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
      followed.emplace_back();
      continue;
    }
    const auto at = rows.find_by_order(static_cast<std::size_t>(index));
    followed.push_back(keyofrow(at->first, at->second));
  }
  Rows sorted{RowLess{descending}};
  for (auto& [key, row] : rows) {
    RowKey next = keyofrow(key, row);
    sorted.insert({std::move(next), std::move(row)});
  }
  rows.swap(sorted);
  for (std::size_t k = 0; k < follow.size(); ++k)
    follow[k] = followed[k] ? static_cast<int>(rows.order_of_key(*followed[k])) : -1;
}

bool channellistclosing() {
  if (InListing) return false;
  forgetorder();
  header.clear();
  numchans = numchansshown = 0;
  return true;
}

bool savechannellist(const std::string& path) {
  if (rows.empty()) return false;
  std::string content = header + "\n";
  for (const auto& [key, row] : rows) {
    const Parts<std::string_view> p = fieldsof(row);
    content += p.topic.empty() ? fmt::sprintf("%s %s\n", p.name, p.users)
                               : fmt::sprintf("%s %s %s\n", p.name, p.users, p.topic);
  }
  return replaceFile(path, content);
}

void channellistmenu(Hwnd window) {
  if (window != listwin || !findhwnd(listwin)) return ws().beep();
  if (InListing) {
    if (ws().popupMenu(listwin, {entry(item::Join, "Retrieving channels from IRC Server...")}))
      ws().beep();
    return;
  }
  const std::optional<RowParts> row = selectedrow();
  const int choice = ws().popupMenu(listwin, listmenu(row.has_value()));
  if (choice == 0) return;
  if (choice == item::Parameters) return showCriteriaDialog(false);
  if (choice == item::SaveToFile) {
    const auto file = ws().saveFileDialog("Quib Save channels list to...", szPATH, "newlist.txt");
    if (file && !savechannellist(*file)) ws().beep();
    return;
  }
  if (!row) return ws().beep();
  std::string address;
  switch (choice) {
    case item::Join:
      return runCommandLine(listwin, "/join $1", row->name);
    case item::Names:
      return runCommandLine(listwin, "/names $1", row->name);
    case item::AddToFolder:
      if (!AddChanItem(row->name)) ws().beep();
      return;
    case item::ViewUrl:
      if (!collecturls(row->topic, &address) || !OpenURL(address)) ws().beep();
      return;
    case item::ExtractUrl:
      if (!collecturls(row->topic, &address)) ws().beep();
      return;
    default:
      return;
  }
}

void resetChannelList() {
  forgetorder();
  arrivals = 0;
  header.clear();
  listfile.clear();
  listfileOpen = false;
  numchans = numchansshown = 0;
}

}  // namespace quib
