#pragma once
// The save routines of quib.ini. Each replaces its sections whole; false when
// the file could not be written (the settings in memory stay as they are).

#include <string>

namespace quib {

// [Windows] main from the frame's placement ("%d,%d,%d,%d,%d": left, width,
// top, height, state), and [Local] when the local address is known.
bool saveini(const std::string& mainGeometry);
bool saveoptions();
// [Text], then [Files] (savefiles).
bool savetext();
bool savefiles();
bool savedirs();
bool savewaves();
bool saveclicks();
// [Ident] (the setup dialog) and [FileServer] (the options dialog).
bool saveident();
// [Socks] without the password, which goes into the secrets.
bool savesocks();
bool savefileserver();

}  // namespace quib
