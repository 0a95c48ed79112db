#pragma once
// The text an editor dialog shows for a list of script lines, and back.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "util/linelist.h"

namespace quib {

// One line per entry, without its leading blanks, indented by two blanks for
// each brace level (the smaller of the levels before and after the line);
// braces tells how a line changes the level.
std::string indentedtext(const LineList& lines, int (*braces)(std::string_view line));

// The lines of an editor's field as stored: LF or CR LF ends a line, blank
// lines are dropped, each line is cut to lineMax and at most linesMax kept.
LineList editorlines(std::string_view field, std::size_t lineMax,
                     std::size_t linesMax = std::numeric_limits<std::size_t>::max());

}  // namespace quib
