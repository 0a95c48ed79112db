// Dates and times, in the local time zone, with English names whatever the
// locale. Years are written with two digits.
#include <fmt/printf.h>

#include <ctime>

#include "script/identifiers.h"
#include "util/clock.h"
#include "util/text.h"

namespace quib {

namespace {

std::tm localnow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace

int doadateid(IdentifierCall& call) {
  const std::tm t = localnow();
  call.value = fmt::sprintf("%d/%02d/%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
  return Continue;
}

int dodateid(IdentifierCall& call) {
  const std::tm t = localnow();
  call.value = fmt::sprintf("%d/%02d/%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
  return Continue;
}

int dodayid(IdentifierCall& call) {
  static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  const std::tm t = localnow();
  if (t.tm_wday >= 0 && t.tm_wday <= 6) call.value = kDays[t.tm_wday];
  return Continue;
}

int doctimeid(IdentifierCall& call) {
  call.value = fmt::sprintf("%d", static_cast<long long>(std::time(nullptr)));
  return Continue;
}

int dofulldateid(IdentifierCall& call) {
  call.value = calendarText(std::time(nullptr), true).value_or("");
  return Continue;
}

// A time in seconds since 1970; the current time when the argument is no
// number.
int doasctimeid(IdentifierCall& call) {
  const std::time_t when = startsdigit(call.args[0])
                               ? static_cast<std::time_t>(toNumber(call.args[0]))
                               : std::time(nullptr);
  call.value = calendarText(when, true).value_or("");
  return Continue;
}

int dotimeid(IdentifierCall& call) {
  const std::tm t = localnow();
  call.value = fmt::sprintf("%d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return Continue;
}

int dotimestampid(IdentifierCall& call) {
  const std::tm t = localnow();
  call.value = fmt::sprintf("[%d:%02d]", t.tm_hour, t.tm_min);
  return Continue;
}

}  // namespace quib
