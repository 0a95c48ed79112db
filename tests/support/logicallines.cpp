#include "support/logicallines.h"

#include "app/window.h"

namespace quib::test {

std::vector<std::string> logicalLines(const WindowRecord* rec) {
  std::vector<std::string> out;
  const LineNode* last = nullptr;
  for (const LineNode& n : rec->buffer) {
    if (last && n.lineNo == last->lineNo) {
      std::size_t skip = 0;
      while (skip < static_cast<std::size_t>(n.indent) && skip < n.text.size() &&
             n.text[skip] == ' ')
        ++skip;
      out.back() += n.text.substr(skip);
    } else {
      out.push_back(n.text);
    }
    last = &n;
  }
  return out;
}

}  // namespace quib::test
