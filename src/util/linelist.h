#pragma once
// The one list structure of the program: window buffers, nick lists,
// histories, queues and every stored list are line lists. Nodes keep their
// place while others come and go, so a node handle stays valid until its node
// is removed.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "util/formatcodes.h"

namespace quib {

// Longest text a node keeps.
inline constexpr std::size_t kLineTextMax = 690;

struct LineNode {
  // Logical line a display line belongs to (window buffers only). The counter
  // never repeats, so neighbouring logical lines are never mistaken for one.
  std::uint64_t lineNo = 0;
  int pixelWidth = 0;  // text-area width when wrapped
  int value = 0;  // colour index in buffers; the list's own payload elsewhere
  // A buffer holds hundreds of thousands of nodes: the fields below are as
  // narrow as what they hold, so a node takes 24 bytes beside its text.
  std::int16_t wrapWidth = 0;  // fixed wrap width in characters, 0 = window width
  std::int16_t charWidthStamp = 0;  // the window's average character width when wrapped
  std::uint8_t indent = 0;  // continuation indent in blanks
  TextStyle style;  // buffers: the formatting in force where the display line starts
  std::string text;
};
static_assert(sizeof(LineNode) == 24 + sizeof(std::string));

class LineList {
 public:
  using Nodes = std::list<LineNode>;
  using iterator = Nodes::iterator;
  using const_iterator = Nodes::const_iterator;

  // New node with a copy of text cut to kLineTextMax. Unsorted: at the tail.
  // Sorted: in the list's alphabetical place (see linelist.cpp).
  iterator aline(std::string_view text, bool sorted, int value);
  // New node at the head; with unique, the first later node with the same
  // text (ignoring case) is removed.
  iterator atopline(std::string_view text, bool unique);
  void rtopline();
  iterator rline(iterator node);  // answers the node after the removed one
  // Moves every node of chain in front of before (end() = at the tail).
  void iline(iterator before, LineList&& chain);
  void movetotop(iterator node);
  std::size_t numlines() const { return nodes_.size(); }
  void freelines() { nodes_.clear(); }

  bool empty() const { return nodes_.empty(); }
  std::size_t size() const { return nodes_.size(); }
  iterator begin() { return nodes_.begin(); }
  iterator end() { return nodes_.end(); }
  const_iterator begin() const { return nodes_.begin(); }
  const_iterator end() const { return nodes_.end(); }
  LineNode& front() { return nodes_.front(); }
  LineNode& back() { return nodes_.back(); }
  const LineNode& front() const { return nodes_.front(); }
  const LineNode& back() const { return nodes_.back(); }
  // Appends a finished node as it is (display lines built by the printer).
  iterator push(LineNode node);
  // Finds the first node whose text equals text ignoring case.
  iterator find(std::string_view text);

 private:
  Nodes nodes_;
};

// Counts every node's value down by one. A node that reaches zero is handed
// to due (its text) and removed; one already below zero is removed unseen.
template <class Due>
void countdown(LineList& list, Due&& due) {
  for (auto it = list.begin(); it != list.end();) {
    if (--it->value > 0) {
      ++it;
      continue;
    }
    if (it->value == 0) due(std::string_view(it->text));
    it = list.rline(it);
  }
}

}  // namespace quib
