#pragma once
// The manual: an HTML folder shipped with the program, opened in the front
// end's own viewer at a page and an anchor. Nothing in it is ever run.

#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

// The folder that holds index.html and the other pages; set at start-up.
extern std::string manualFolder;

// The one line said when the folder is not there.
std::string noManual();

// Each opener answers false, after saying so in one line in the window,
// when the manual is missing.
bool showHelpContents(Hwnd where);
// The topic /help opens without a word: the commands.
inline constexpr int kCommandsTopic = 19;
// Topics of the dialogs that have no number of their own elsewhere.
inline constexpr int kSetupTopic = 2;
inline constexpr int kDccOptionsTopic = 15;
// A dialog's topic number; an unknown number opens the contents.
bool showHelpTopic(int topic);
// The entry a word names (a command, "$identifier", "on event", an option
// or a file), else the first one that begins with it, else the contents.
bool showHelpKeyword(Hwnd where, std::string_view word);

// The page and anchor of a word, empty when the manual has none (tests).
struct HelpPlace {
  std::string page;
  std::string anchor;
};
HelpPlace findHelpKeyword(std::string_view word);

}  // namespace quib
