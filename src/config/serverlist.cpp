#include "config/serverlist.h"

#include <string>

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

const LineNode* findserv(std::string_view description) {
  for (const LineNode& node : szhost)
    if (equalsIgnoreCase(descriptionOf(node.text), description)) return &node;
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
