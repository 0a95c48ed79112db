#pragma once
// Puts DCC into the program: the window-closing hooks, the socket messages
// and the lifecycle moments it acts on. Called by wireSubsystems.

namespace quib {

void wireDcc();

}  // namespace quib
