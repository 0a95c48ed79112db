#include "script/editortext.h"

#include <algorithm>

#include "script/tokens.h"
#include "util/text.h"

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

LineList editorlines(std::string_view field, std::size_t lineMax, std::size_t linesMax) {
  LineList lines;
  while (!field.empty() && lines.size() < linesMax) {
    const std::size_t end = field.find('\n');
    std::string_view line = field.substr(0, end);
    field = end == std::string_view::npos ? std::string_view() : field.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") != std::string_view::npos)
      lines.aline(cutTo(line, lineMax), false, 0);
  }
  return lines;
}

}  // namespace quib
