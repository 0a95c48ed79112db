#pragma once
// The nicks last offered a chat or a file, most recent first: sznicks of
// config/settings.h, read with the settings and kept in [DCCNicks].
// Main thread only.

#include <string_view>

namespace quib {

// Moves nick to the top (dropping an equal entry) and saves the section.
void remembernick(std::string_view nick);
void clearnicks();

}  // namespace quib
