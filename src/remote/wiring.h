#pragma once
// Puts the remote side into the program: the address requests a connect
// and a disconnect leave behind. Called by wireSubsystems.

namespace quib {

void wireRemote();

}  // namespace quib
