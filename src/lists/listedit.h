#pragma once
// Adding to and removing from the ignore, auto-op and protect lists
// (szignore, szop, szprotect of config/settings.h). An entry is a mask (a
// nick for protect) optionally followed by "," and a comma-separated list:
// the kinds of message ignored, or the channels an entry applies in; without
// a list it applies to all. Messages go to the status window. Main thread
// only.

#include <functional>
#include <string>
#include <string_view>

#include "util/linelist.h"

namespace quib {

// What a change does: toggle (remove when present, else add), add, remove.
enum class ListEdit { Toggle = 0, Add = 1, Remove = 2 };

// The mask or nick of an entry, and the list after its first ",".
std::string_view entryhead(std::string_view entry);
std::string_view entrylist(std::string_view entry);
// Whether the comma-separated list names item, ignoring case.
bool listholds(std::string_view list, std::string_view item);

// "mask!*@*" for a mask without "!".
std::string withaddress(std::string_view mask);

// The messages of one list; each names the mask or nick.
struct ListTexts {
  const char* updated;
  const char* added;
  const char* missing;
  const char* removed;
};

// Added and Updated add to the list; Reduced, Missing and Removed take from it.
enum class Outcome { Added, Updated, Reduced, Missing, Removed };
bool adds(Outcome outcome);
void say(const ListTexts& texts, Outcome outcome, std::string_view name);

// Adds to, or takes from, the first entry that existing accepts; the new
// line goes to the end of the list, so the list stays in the order of
// the latest changes.
Outcome editlist(LineList& list, ListEdit mode, std::string_view name, std::string_view given,
                 const std::function<bool(std::string_view)>& existing);

}  // namespace quib
