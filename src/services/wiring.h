#pragma once
// Puts the auxiliary services into the program: the DDE service's start,
// queue and save, the finger client and server's socket messages, the
// finger window's and menu's hooks, and the lifecycle moments they act on.
// Called by wireSubsystems.

namespace quib {

void wireServices();

}  // namespace quib
