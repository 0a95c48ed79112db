#pragma once
// Definition lines whose grammar is wrong, found before they silently never
// fire: the remote editor marks them while the user types, and a list read
// from its file names them in the status window. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "config/lists.h"
#include "irc/eventkind.h"

namespace quib {

struct DefinitionFault {
  std::size_t line = 0;  // from 1, in the lines given
  std::string what;
};

// The faults of a CTCP, event or raw list, lines in list order.
std::vector<DefinitionFault> checkdefinitions(const std::vector<std::string_view>& lines,
                                              EventKind kind);

// The kind of a remote list that holds definitions; false for the users and
// the variables.
bool definitionkind(RemoteList which, EventKind& kind);

// Checks the lists just read and tells each fault in the status window:
// "* Remote: Events line 3 (n2 in remote.ini): no level number".
void reportdefinitionfaults(RemoteList which);

}  // namespace quib
