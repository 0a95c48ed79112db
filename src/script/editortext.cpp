#include "script/editortext.h"

#include <algorithm>

#include "script/tokens.h"

namespace quib {

std::string indentedtext(const LineList& lines, int (*braces)(std::string_view line)) {
  std::string field;
  int depth = 0;
  bool first = true;
  for (const LineNode& node : lines) {
    const std::string_view line = skipblanks(node.text);
    const int after = std::max(0, depth + braces(line));
    if (!first) field += '\n';
    first = false;
    field.append(static_cast<std::size_t>(2 * std::min(depth, after)), ' ');
    field += line;
    depth = after;
  }
  return field;
}

}  // namespace quib
