#pragma once
// The text an editor dialog shows for a list of script lines.

#include <string>
#include <string_view>

#include "util/linelist.h"

namespace quib {

// One line per entry, without its leading blanks, indented by two blanks for
// each brace level (the smaller of the levels before and after the line);
// braces tells how a line changes the level.
std::string indentedtext(const LineList& lines, int (*braces)(std::string_view line));

}  // namespace quib
