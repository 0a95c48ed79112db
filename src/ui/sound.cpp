#include "ui/sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>

namespace quib::ui {

bool WavePlayer::stillPlaying() const {
  // The player runs detached (its parent is init, which reaps it), so a
  // process that is gone answers ESRCH.
  return playing_ > 0 && ::kill(playing_, 0) == 0;
}

void WavePlayer::play(const QString& path) {
  if (stillPlaying() || !QFileInfo(path).isFile()) return;
  struct Player {
    const char* name;
    QStringList options;
  };
  const Player players[] = {{"paplay", {}}, {"aplay", {QStringLiteral("-q")}}};
  for (const Player& candidate : players) {
    const QString player = QStandardPaths::findExecutable(QString::fromLatin1(candidate.name));
    if (player.isEmpty()) continue;
    QProcess process;
    process.setProgram(player);
    process.setArguments(candidate.options + QStringList{path});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (process.startDetached(&pid)) playing_ = static_cast<pid_t>(pid);
    return;
  }
}

}  // namespace quib::ui
