#pragma once
// Where the settings live: the program folder and the main settings file.

#include <string>
#include <string_view>

namespace quib {

// The program folder, ending in "/": the executable's own folder when a
// quib.ini lies beside it (portable use), else $QUIB_HOME, else
// $XDG_CONFIG_HOME/quib, else ~/.config/quib. Created when missing.
std::string GetPathh();

// The main settings file for a name from the command line: no file name
// gives the program folder's quib.ini, a bare name is taken from the program
// folder, a name with a folder part is used as given.
std::string makeszini(std::string_view name);

}  // namespace quib
