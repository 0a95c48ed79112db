#pragma once

#include <string>
#include <vector>

namespace quib {
struct WindowRecord;
}

namespace quib::test {

// The buffer's display lines put together again as the copy does: each
// continuation piece without its indent joins the line it continues.
std::vector<std::string> logicalLines(const WindowRecord* rec);

}  // namespace quib::test
