#pragma once
// Puts the watch lists into the program: their hooks and their moments. Called by
// wireSubsystems.

namespace quib {

void wireLists();

}  // namespace quib
