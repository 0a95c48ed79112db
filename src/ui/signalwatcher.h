#pragma once
// SIGTERM and SIGINT end the program the orderly way: the signal handler only
// writes a byte into a socket pair, and the event loop runs the shutdown when
// it reads it.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace quib::ui {

class SignalWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SignalWatcher(std::function<void()> onSignal);
  ~SignalWatcher() override;

 private:
  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quib::ui
