#pragma once
// Keys pressed in the frame and its child windows are offered, in this order,
// to the key translator, the child-window accelerators and the accelerator
// table; whichever takes a key swallows it. Dialogs get their keys as usual.

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace quib::ui {

class QtWindowServices;

class KeyFilter : public QObject {
  Q_OBJECT

 public:
  explicit KeyFilter(QtWindowServices& services);

  // The key translator: sees F1, F10, Control+Tab and Control+Break (and
  // every other key) first and answers whether it took the key.
  std::function<bool(const QKeyEvent&)> translator;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ours(QObject* watched) const;
  // The subwindow keys of the workspace: Control+F4 closes the active child,
  // Control+F6 and Control+Shift+F6 step through the children.
  bool childAccelerator(const QWidget* window, const QKeyEvent& key, bool perform);

  QtWindowServices& services_;
};

// The command the accelerator table gives a key, or 0.
int acceleratorCommand(const QKeyEvent& key);

}  // namespace quib::ui
