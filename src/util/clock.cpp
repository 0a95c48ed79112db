#include "util/clock.h"

#include <fmt/printf.h>

namespace quib {

std::optional<std::string> calendarText(std::time_t when, bool withYear) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  // A server may send any number; one beyond the calendar gives no time.
  if (!localtime_r(&when, &t)) return std::nullopt;
  if (t.tm_wday < 0 || t.tm_wday > 6 || t.tm_mon < 0 || t.tm_mon > 11) return std::nullopt;
  std::string text = fmt::sprintf("%s %s %2d %02d:%02d:%02d", kDays[t.tm_wday], kMonths[t.tm_mon],
                                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  if (withYear) text += fmt::sprintf(" %d", t.tm_year + 1900LL);
  return text;
}

}  // namespace quib
