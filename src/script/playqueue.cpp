#include "script/playqueue.h"

#include "app/framenumbers.h"

namespace quib {

std::list<PlayRequest> plf;

void clearplayqueue() {
  if (platform) ws().stopTimer(timer::Playback);
  plf.clear();
}

}  // namespace quib
