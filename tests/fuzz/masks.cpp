// The mask matcher: a pattern and a text (split at the first NUL) are
// matched, and the answer must be that of a plain table-filling matcher;
// the ban matcher, the mask types and the mask builder must simply come back
// (their time is bounded by the run's time-out).
#include "remote/masks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "util/text.h"

namespace {

// reach[j]: the pattern's first i characters match the text's first j.
bool reference(std::string_view pattern, std::string_view text) {
  std::vector<char> reach(text.size() + 1, 0), next(text.size() + 1);
  reach[0] = 1;
  for (const char c : pattern) {
    if (c == '*') {
      for (std::size_t j = 1; j <= text.size(); ++j) reach[j] = reach[j] || reach[j - 1];
      continue;
    }
    next[0] = 0;
    for (std::size_t j = 1; j <= text.size(); ++j)
      next[j] = reach[j - 1] && (c == '?' || quib::lowerAscii(c) == quib::lowerAscii(text[j - 1]));
    reach.swap(next);
  }
  return reach[text.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view pattern = input.substr(0, nul);
  const std::string_view text = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  if (quib::findmatch(pattern, text) != reference(pattern, text)) {
    std::fprintf(stderr, "findmatch differs from the reference\n");
    std::abort();
  }
  quib::findbanmatch(pattern, text);
  quib::masktype(text);
  quib::isaddressmask(pattern);
  for (int type = 0; type <= 5; ++type) {
    std::string address(pattern);
    quib::donickaddr(address, type);
  }
  return 0;
}
