#pragma once
// Puts the lists into the program: their hooks and their moments. Called by
// wireSubsystems.

namespace quib {

void wireLists();
// Start values of the channels list, links and lookups (tests).
void resetChannelTools();

}  // namespace quib
