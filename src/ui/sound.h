#pragma once
// Wave files are played by a desktop player found on PATH. A sound never
// interrupts one we started that is still playing, and a desktop without a
// player (or without audio) simply stays quiet.

#include <sys/types.h>

#include <QString>

namespace quib::ui {

class WavePlayer {
 public:
  void play(const QString& path);

 private:
  bool stillPlaying() const;

  pid_t playing_ = 0;  // the player we started last, 0 when none
};

}  // namespace quib::ui
