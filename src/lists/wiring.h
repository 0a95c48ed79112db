#pragma once
// Puts the watch lists into the program: the URL catcher's hooks. Called by
// wireSubsystems.

namespace quib {

void wireLists();

}  // namespace quib
