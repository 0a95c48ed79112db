#include "app/find.h"

#include <algorithm>
#include <string>

#include "app/print.h"
#include "app/window.h"
#include "app/wrap.h"
#include "util/text.h"

namespace quib {

namespace {

struct Found {
  const WindowRecord* rec = nullptr;
  std::size_t line = 0;
  std::size_t from = 0, to = 0;
};

Found found;

void repaint(const WindowRecord* rec) {
  if (isch(rec) && rec->handle && platform) ws().invalidate(rec->handle);
}

// The last match in text before end, or the first at or after begin.
std::size_t matchIn(const std::string& lowered, const std::string& text, bool older,
                    std::size_t begin, std::size_t end) {
  const std::string line = toLower(text);
  if (older) {
    if (end < lowered.size()) return std::string::npos;
    return line.rfind(lowered, end - lowered.size());
  }
  return line.find(lowered, begin);
}

// Keeps the line in view, about in the middle when the view has to move.
void showLine(WindowRecord* rec, long index) {
  const Rect area = textArea(rec);
  const long rows = std::max(1, rec->lineHeight > 0 ? area.height() / rec->lineHeight : 1);
  const long bottom = bottomIndex(rec);
  if (index <= bottom && index > bottom - rows) return;
  const long count = rec->lineCount();
  const long wanted = std::min(count - 1, index + rows / 2);
  scrollWindow(rec, Scroll::To, static_cast<int>(rec->scrollMax - (count - 1 - wanted)));
}

}  // namespace

bool findText(WindowRecord* rec, std::string_view text, bool older) {
  if (!rec || text.empty() || rec->buffer.empty()) return false;
  const std::string lowered = toLower(text);
  const bool here = found.rec == rec;
  long index = here ? static_cast<long>(found.line) : bottomIndex(rec);
  // Within the marked line, before or after the mark; elsewhere the whole line.
  std::size_t begin = here ? found.to : 0;
  std::size_t end = here ? found.from : std::string::npos;
  if (!here && !older) {
    ++index;  // newer than what is in view
    end = std::string::npos;
  }
  const long count = rec->lineCount();
  if (index < 0 || index >= count) return false;
  for (auto it = lineAt(rec, index); index >= 0 && index < count;) {
    const std::size_t at = matchIn(lowered, it->text, older, begin, std::min(end, it->text.size()));
    if (at != std::string::npos) {
      const Found previous = found;
      found = {rec, static_cast<std::size_t>(index), at, at + lowered.size()};
      if (previous.rec && previous.rec != rec) repaint(previous.rec);
      showLine(rec, index);
      repaint(rec);
      return true;
    }
    begin = 0;
    end = std::string::npos;
    if (older) {
      if (it == rec->buffer.begin()) break;
      --it;
      --index;
    } else {
      ++it;
      ++index;
    }
  }
  return false;
}

void clearFound() {
  const Found old = std::exchange(found, Found{});
  if (old.rec) repaint(old.rec);
}

bool foundSpan(const WindowRecord* rec, std::size_t index, std::size_t size, std::size_t* from,
               std::size_t* to) {
  if (!rec || found.rec != rec || found.line != index) return false;
  *from = std::min(found.from, size);
  *to = std::min(found.to, size);
  return *from < *to;
}

void foundLinesDropped(const WindowRecord* rec, std::size_t count) {
  if (found.rec != rec) return;
  if (found.line < count)
    found = Found{};
  else
    found.line -= count;
}

void forgetFound(const WindowRecord* rec) {
  if (found.rec == rec) found = Found{};
}

}  // namespace quib
