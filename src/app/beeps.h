#pragma once
// Beeps and wave sounds. A train of beeps rings one a timer tick apart.

#include <string>

namespace quib {

extern int nbeeps;      // beeps still to ring
extern bool BeepTimer;  // the beep timer runs

// Rings count beeps, unless a train is already ringing.
void dobeeps(int count);
void dowave(const std::string& file);
// The beep timer: the next beep of the train; the last one stops the timer.
void beepTick();
// Stops the train (shutdown).
void stopBeeps();
// Back to no train (tests).
void resetBeeps();

}  // namespace quib
