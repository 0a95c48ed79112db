#include "config/serverlist.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/serverentry.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

LineList szconnect;

namespace {

constexpr std::string_view kGroupMark = "GROUP:";

// An entry without a description is known by its host.
std::string_view descriptionOf(std::string_view entry) {
  const std::size_t at = entry.find("SERVER:");
  return at == std::string_view::npos ? entry.substr(0, entry.find(':')) : entry.substr(0, at);
}

std::string_view groupOf(std::string_view entry) {
  const std::size_t at = entry.find(kGroupMark);
  return at == std::string_view::npos ? std::string_view() : entry.substr(at + kGroupMark.size());
}

}  // namespace

const LineNode* findserv(std::string_view description, const LineNode* editnl) {
  for (const LineNode& node : szhost)
    if (&node != editnl && equalsIgnoreCase(descriptionOf(node.text), description)) return &node;
  return nullptr;
}

void getnextport(std::string_view description) {
  // A server that is not in the list (given by /server or the command
  // line) keeps the port it was given.
  const LineNode* entry = findserv(description);
  if (!entry) return;
  // The entry's port choice is extractserv's; everything else it sets stays
  // as it was.
  const std::string desc = szDesc, host = szHostName, password = szPassword, group = szGroup;
  extractserv(entry->text);
  szDesc = desc;
  szHostName = host;
  szPassword = password;
  szGroup = group;
}

bool buildconnectlist(std::string_view group) {
  szconnect.freelines();
  // Entries without a group belong to none.
  if (group.empty()) return false;
  for (const LineNode& node : szhost)
    if (equalsIgnoreCase(groupOf(node.text), group)) szconnect.aline(node.text, false, node.value);
  return !szconnect.empty();
}

void getnextserver() {
  if (szconnect.empty()) return;
  const LineNode first = szconnect.front();
  extractserv(first.text);
  szconnect.aline(first.text, false, first.value);
  szconnect.rtopline();
}

}  // namespace quib

namespace quib {

bool sorthosts(LineList& list) {
  std::vector<LineNode> nodes(list.begin(), list.end());
  const auto before = [](const LineNode& a, const LineNode& b) {
    const std::string_view ga = groupOf(a.text), gb = groupOf(b.text);
    if (ga.empty() != gb.empty()) return !ga.empty();
    if (const int c = compareIgnoreCase(ga, gb)) return c < 0;
    return compareIgnoreCase(a.text, b.text) < 0;
  };
  // Stable, as the neighbour exchanges it replaces were: equal entries keep their order.
  if (std::is_sorted(nodes.begin(), nodes.end(), before)) return false;
  std::stable_sort(nodes.begin(), nodes.end(), before);
  list.freelines();
  for (LineNode& node : nodes) list.push(std::move(node));
  return true;
}

}  // namespace quib
