#pragma once
// The channels folder: the user's favourite channels (szjoin, [Channels] in
// quib.ini), joined or listed from a small dialog. The dialog edits a copy
// of the entries; Join and OK store it. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// Whether the folder holds the channel, ignoring case.
bool FindItem(std::string_view name);
// Adds a channel unless it is there already; false when it was.
bool AddChanItem(std::string_view name);

// "Add to list": the typed name with "#" in front unless it has a channel
// prefix; nothing when it is empty or already among entries (ignoring case).
std::optional<std::string> folderentry(std::string_view typed,
                                       const std::vector<std::string>& entries);
// The lines Join and Names send ("JOIN" or "NAMES"): the typed name first,
// then the selected entries from the last to the first, separated by ",",
// a new line begun before one would pass 650 characters.
std::vector<std::string> folderlines(std::string_view verb, std::string_view typed,
                                     const std::vector<std::string>& selected);
// Sends them while connected; false (a beep) when nothing was sent.
bool DoAll(std::string_view verb, std::string_view typed, const std::vector<std::string>& selected);
// Join and OK: the folder becomes the entries in their order, the pop-up
// switch is stored and [Channels] saved. False when the save failed.
bool storefolder(const std::vector<std::string>& entries, bool popUp);
// The folder opens after each logon.
bool folderpopsup();

// The dialog: the front end installs how it opens and closes (the
// connection's end closes it); a beep until then.
void setFolderDialog(void (*open)(), void (*close)());
void showFolderDialog();
bool folderOpen();
void closeFolderDialog();

}  // namespace quib
