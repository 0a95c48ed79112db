#pragma once
// Puts the remote side into the program: its editor, the answers to address
// requests, and what a connect and a disconnect leave of them. Called by
// wireSubsystems.

namespace quib {

void wireRemote();

}  // namespace quib
