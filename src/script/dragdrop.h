#pragma once
// Files dropped on a channel, query or notify-list window run a command
// chosen by the file's name and the Shift key: a rule is a file pattern, a
// colon and a command ("*.wav:/sound $1 $2"), $1 the nick or channel the
// drop was aimed at and $2 the file's path. The rules are szddn (no key) and
// szdds (Shift) of config/settings.h, kept in [Dragdrop]. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "util/linelist.h"

namespace quib {

// The rules a list gets whenever it is empty after loading or editing.
LineList dropdefaults(bool shift);
// Gives each empty rule list its defaults (after the settings are read).
void loaddragdrop();
// Rewrites [Dragdrop]: the rules without Shift as n0, n1, ..., then those
// with Shift as s0, s1, ...
bool savedragdrop();
// The command of the first rule whose pattern matches the file name (no
// folder) and whose command is not empty.
std::optional<std::string> findqfmatch(std::string_view name, bool shift);

// One drop on a window. onList: the drop point lies on the window's list (a
// channel's nick list, the notify list), whose selection the front end has
// set to the row under it. Each file whose rule gives a command runs it with
// the target and the path as two parameters, the path one parameter however
// many blanks it holds (quoted when it holds one) and never evaluated. A
// window that takes no drops, a missing target or no files: a beep.
void dodragdrop(Hwnd window, bool onList, const std::vector<std::string>& files, bool shift);

}  // namespace quib
