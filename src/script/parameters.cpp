// The parameters of an invocation: $1, $$1, #$1, *2-, *1-3 and the words of
// the parameter string they come from.
#include "script/invocation.h"
#include "util/channelname.h"
#include "util/text.h"

namespace quib {

namespace {

// A run of digits as a count; numbers past any parameter stay large
// instead of overflowing.
long long digitsvalue(std::string_view digits) {
  constexpr long long kLarge = 1'000'000'000;
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kLarge) return kLarge;
  }
  return value;
}

std::size_t digitrun(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end;
}

}  // namespace

void splitparameters(Invocation& inv) {
  inv.params.clear();
  if (!inv.hasParameters) return;
  if (!inv.givenWords.empty()) {
    for (const std::string& word : inv.givenWords) inv.params.push_back(word);
    return;
  }
  forEachWord(inv.parameters, [&](std::string_view word) {
    inv.params.push_back(word);
    return true;
  });
}

const std::string_view* parameter(const Invocation& inv, long long n) {
  if (n < 1 || n > static_cast<long long>(inv.params.size())) return nullptr;
  return &inv.params[static_cast<std::size_t>(n - 1)];
}

bool parametervalue(const Invocation& inv, std::string_view word, std::string& out) {
  const char prefix = word[0] == '$' ? 0 : word[0];
  if (prefix) word.remove_prefix(1);
  const bool required = word.substr(0, 2) == "$$";
  word.remove_prefix(required ? 2 : 1);
  const std::size_t end = digitrun(word, 0);
  const std::string_view* value = parameter(inv, digitsvalue(word.substr(0, end)));
  if (!value && required) return false;
  out.clear();
  if (value) {
    if (prefix && !isChannelType(value->front())) out += prefix;
    out += *value;
  }
  out += word.substr(end);
  return true;
}

bool starparameters(const Invocation& inv, std::string_view word, std::string& out) {
  const std::size_t firstEnd = digitrun(word, 1);
  if (firstEnd == 1) return false;
  long long last = static_cast<long long>(inv.params.size());
  if (firstEnd < word.size()) {
    if (word[firstEnd] != '-') return false;
    const std::size_t secondEnd = digitrun(word, firstEnd + 1);
    if (secondEnd != word.size()) return false;
    if (secondEnd > firstEnd + 1) last = std::min(last, digitsvalue(word.substr(firstEnd + 1)));
  }
  out.clear();
  for (long long n = digitsvalue(word.substr(1, firstEnd - 1)); n <= last; ++n) {
    const std::string_view* value = parameter(inv, n);
    if (!value) break;
    if (!out.empty()) out += ' ';
    out += *value;
  }
  return true;
}

}  // namespace quib
