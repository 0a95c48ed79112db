#pragma once
// Puts the interpreter and the lists it keeps into the program: the input
// line and the configured commands of the windows, the alias editor, and
// what they load, forget, tick and save at the moments of the program's
// life. Called by wireSubsystems.

namespace quib {

void wireScript();

}  // namespace quib
