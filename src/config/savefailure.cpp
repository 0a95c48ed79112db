#include "config/savefailure.h"

#include <fmt/printf.h>

#include <cstdio>
#include <set>

namespace quib {

namespace {

void (*reportTo)(const std::string& text) = nullptr;
std::set<std::string> failing;

}  // namespace

void setSaveFailureReport(void (*report)(const std::string& text)) {
  reportTo = report;
}

void noteSave(const std::string& path, bool ok) {
  if (ok) {
    failing.erase(path);
    return;
  }
  if (!failing.insert(path).second) return;
  const std::string text = fmt::sprintf("*** Error writing to file [%s]: settings not saved", path);
  std::fprintf(stderr, "quib: %s\n", text.c_str() + 4);
  if (reportTo) reportTo(text);
}

bool changesLost() {
  return !failing.empty();
}

void resetSaveFailures() {
  failing.clear();
  reportTo = nullptr;
}

}  // namespace quib
