#include "util/linelist.h"

#include "util/text.h"

namespace quib {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Whether a new text goes in front of node text n. Nodes that do not start
// with a letter are passed over; among letters an upper-case start sorts
// before a lower-case one, and equal cases sort ignoring case.
bool goesBefore(std::string_view text, std::string_view n) {
  if (n.empty() || !isLetter(n[0])) return false;
  const char t = text.empty() ? '\0' : text[0];
  if (isLower(t) && isUpper(n[0])) return false;
  return (isUpper(t) && isLower(n[0])) || compareIgnoreCase(text, n) < 0;
}

}  // namespace

LineList::iterator LineList::aline(std::string_view text, bool sorted, int value) {
  LineNode node;
  node.text = cutTo(text, kLineTextMax);
  node.value = value;
  auto where = nodes_.end();
  if (sorted) {
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
      if (goesBefore(node.text, it->text)) {
        where = it;
        break;
      }
    }
  }
  return nodes_.insert(where, std::move(node));
}

LineList::iterator LineList::atopline(std::string_view text, bool unique) {
  LineNode node;
  node.text = cutTo(text, kLineTextMax);
  nodes_.push_front(std::move(node));
  if (unique) {
    for (auto it = std::next(nodes_.begin()); it != nodes_.end(); ++it) {
      if (equalsIgnoreCase(it->text, nodes_.front().text)) {
        nodes_.erase(it);
        break;
      }
    }
  }
  return nodes_.begin();
}

void LineList::rtopline() {
  if (!nodes_.empty()) nodes_.pop_front();
}

LineList::iterator LineList::rline(iterator node) { return nodes_.erase(node); }

void LineList::iline(iterator before, LineList&& chain) { nodes_.splice(before, chain.nodes_); }

void LineList::movetotop(iterator node) { nodes_.splice(nodes_.begin(), nodes_, node); }

LineList::iterator LineList::push(LineNode node) {
  return nodes_.insert(nodes_.end(), std::move(node));
}

LineList::iterator LineList::find(std::string_view text) {
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it)
    if (equalsIgnoreCase(it->text, text)) return it;
  return nodes_.end();
}

}  // namespace quib
