#pragma once
// The start-up load of the settings and the checks shared with the saves.

#include <string>
#include <string_view>

namespace quib {

// Loads everything from szINI and the list files, in the fixed order:
// identity and current server, [Local], [Ident], options, files (moving
// lists of older set-ups out of quib.ini), texts, folders, clicks, waves and
// the stored lists. Fills settings state only; a missing or unreadable file
// gives the defaults.
void loadini();

// The six option vectors of [Options].
void loadoptions();

// Settles each list file name; a list that older settings kept inside
// quib.ini stays there.
void checkfiles();
void checkifile(std::string& file, std::string_view fallback, std::string_view section,
                bool ownfile);

// A folder setting that names no existing folder becomes the program folder;
// the result ends in "/".
void checkdirs();
void checkdir(std::string& dir);

void loadclicks();
void loadwaves();
// [Socks], the password from the secrets.
void loadsocks();

}  // namespace quib
