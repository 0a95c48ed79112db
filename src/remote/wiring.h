#pragma once
// Puts the remote side into the program: its part in each server line (the
// event definitions, CTCP, address requests and user lookups), its editor,
// and what a connect and a disconnect leave of them. Called by
// wireSubsystems.

namespace quib {

void wireRemote();

}  // namespace quib
