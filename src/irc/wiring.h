#pragma once
// Puts the server-line side into the program: the received lines, the
// channel windows that close, what it forgets at a connect and does once a
// second. Called by wireSubsystems.

namespace quib {

void wireIrc();

}  // namespace quib
