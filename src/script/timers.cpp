#include "script/timers.h"

namespace quib {

std::list<TimerEntry> timerln;

void freetimers() {
  timerln.clear();
}

}  // namespace quib
