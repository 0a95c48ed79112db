#pragma once
// The nicks that lately sent us private messages, for the Tab key and the
// Message Window. Main thread only.

#include <string_view>

#include "util/linelist.h"

namespace quib {

// At most this many distinct nicks are remembered.
inline constexpr std::size_t kRecentNicks = 5;

// Oldest first, newest last; value 1 marks the entry Tab last offered.
extern LineList nickln;

// Remembers a sender as the newest entry; an entry of the same nick (any
// case) moves to the end with its mark, and the oldest goes when full.
void addtabnick(std::string_view nick);

}  // namespace quib
