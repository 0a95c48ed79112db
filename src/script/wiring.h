#pragma once
// Puts the interpreter and the lists it keeps into the program: what they
// load, forget, tick and save at the moments of its life. Called by
// wireSubsystems.

namespace quib {

void wireScript();

}  // namespace quib
