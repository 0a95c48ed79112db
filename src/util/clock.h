#pragma once
// Times in the C library's calendar form ("Tue Dec 22 11:18:43 2026"), always
// with English names and the day padded with a blank, whatever the locale.

#include <ctime>
#include <optional>
#include <string>

namespace quib {

// The local time as "Www Mmm dd hh:mm:ss" and, with the year, " yyyy".
// Nothing when the C library cannot convert the time.
std::optional<std::string> calendarText(std::time_t when, bool withYear);

}  // namespace quib
