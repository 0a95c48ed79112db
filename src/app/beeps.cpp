// Beeps and wave sounds.
#include "app/beeps.h"

#include "app/framenumbers.h"
#include "app/windowservices.h"
#include "config/options.h"

namespace quib {

int nbeeps = 0;
bool BeepTimer = false;

void dobeeps(int count) {
  if (BeepTimer || count <= 0) return;
  nbeeps = count;
  BeepTimer = true;
  ws().startTimer(timer::Beep, opt.delay);
}

void dowave(const std::string& file) {
  if (!file.empty()) ws().playWave(file);
}

void beepTick() {
  if (nbeeps > 0) {
    ws().beep();
    --nbeeps;
  }
  if (nbeeps <= 0) {
    ws().stopTimer(timer::Beep);
    BeepTimer = false;
  }
}

void stopBeeps() {
  if (BeepTimer) ws().stopTimer(timer::Beep);
  resetBeeps();
}

void resetBeeps() {
  nbeeps = 0;
  BeepTimer = false;
}

}  // namespace quib
