// Selecting text with the mouse and copying it to the clipboard. One
// selection exists at a time, in one window.

#include <algorithm>

#include "app/print.h"
#include "app/wrap.h"

namespace quib {

namespace {

// A caret position: display line counted from the head, byte offset in it.
struct Position {
  std::size_t line = 0;
  std::size_t offset = 0;
  auto operator<=>(const Position&) const = default;
};

struct Selection {
  const WindowRecord* rec = nullptr;
  bool pressed = false;
  bool selecting = false;  // the mouse has moved far enough with the button held
  int moves = 0;
  Position anchor;
  Position current;
};

Selection sel;

Position hit(WindowRecord* rec, int x, int y) {
  const long bottom = bottomIndex(rec);
  if (bottom < 0 || rec->lineHeight <= 0) return {};
  const Rect area = textArea(rec);
  const long row = std::max(0, (area.bottom - 1 - y) / rec->lineHeight);
  const long index = std::max(0L, bottom - row);
  const auto line = lineAt(rec, index);
  return {static_cast<std::size_t>(index), offsetAtPixel(rec, line->text, x - 2, line->style)};
}

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The selected text as it goes to the clipboard. The pieces of one logical
// line become one line again, their continuation indent taken off; with
// asShown every display line is copied as it stands.
std::string selectedText(WindowRecord* rec, bool asShown) {
  const Position start = std::min(sel.anchor, sel.current);
  const Position end = std::max(sel.anchor, sel.current);
  if (start == end) return {};
  auto it = lineAt(rec, static_cast<long>(start.line));
  if (it == rec->buffer.end()) return {};
  std::string out;
  for (std::size_t index = start.line; index <= end.line && it != rec->buffer.end();
       ++index, ++it) {
    const std::string& text = it->text;
    const std::size_t from = std::min(index == start.line ? start.offset : 0, text.size());
    const std::size_t to = std::min(index == end.line ? end.offset : text.size(), text.size());
    std::string_view part = std::string_view(text).substr(from, to > from ? to - from : 0);
    if (start.line == end.line && characters(part) < 2) return {};
    if (asShown) {
      out.append(part);
      out += "\r\n";
      continue;
    }
    if (index != start.line) {
      if (std::prev(it)->lineNo == it->lineNo) {
        std::size_t skip = 0;
        while (skip < static_cast<std::size_t>(it->indent) && skip < part.size() &&
               part[skip] == ' ')
          ++skip;
        part.remove_prefix(skip);
      } else {
        out += "\r\n";
      }
    }
    out.append(part);
  }
  return out;
}

}  // namespace

void selectionPress(WindowRecord* rec, int x, int y) {
  clearcp();
  if (!rec || rec->kind == WindowKind::Transfer) return;
  sel.rec = rec;
  sel.pressed = true;
  sel.anchor = sel.current = hit(rec, x, y);
}

void selectionMove(WindowRecord* rec, int x, int y) {
  if (!rec || sel.rec != rec || !sel.pressed) return;
  // A click that wobbles a little is not a selection.
  if (!sel.selecting && ++sel.moves < std::max(2, rec->charWidth / 3)) return;
  sel.selecting = true;
  sel.current = hit(rec, x, y);
  if (rec->handle) ws().invalidate(rec->handle);
}

void selectionRelease(WindowRecord* rec, bool shift) {
  if (rec && sel.rec == rec && sel.selecting) {
    const std::string text = selectedText(rec, shift);
    if (!text.empty()) ws().setClipboard(text);
  }
  clearcp();
}

void clearcp() {
  const Selection old = sel;
  sel = Selection{};
  if (old.selecting && isch(old.rec) && old.rec->handle && platform)
    ws().invalidate(old.rec->handle);
}

bool selectionActive(const WindowRecord* rec) {
  return rec && sel.rec == rec && sel.selecting;
}

bool selectedSpan(const WindowRecord* rec, std::size_t index, std::size_t size, std::size_t* from,
                  std::size_t* to) {
  if (!selectionActive(rec)) return false;
  const Position start = std::min(sel.anchor, sel.current);
  const Position end = std::max(sel.anchor, sel.current);
  if (index < start.line || index > end.line) return false;
  *from = std::min(index == start.line ? start.offset : 0, size);
  *to = std::min(index == end.line ? end.offset : size, size);
  return *from < *to;
}

void selectionLinesDropped(const WindowRecord* rec, std::size_t count) {
  if (sel.rec != rec) return;
  for (Position* p : {&sel.anchor, &sel.current}) {
    if (p->line >= count)
      p->line -= count;
    else
      *p = Position{};
  }
}

}  // namespace quib
