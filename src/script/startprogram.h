#pragma once
// Starting another program: from an argument vector, never through a shell,
// so no word of a script can turn into a second command.

#include <string>
#include <vector>

namespace quib {

// Starts args[0] (searched on PATH when it holds no "/") with args as its
// argument vector, detached from us, so it never waits on us as a zombie.
// Answers false when it could not be started.
bool startprogram(const std::vector<std::string>& args);

}  // namespace quib
