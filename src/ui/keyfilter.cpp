#include "ui/keyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "ui/childwindow.h"
#include "ui/findbar.h"
#include "ui/formatkeys.h"
#include "ui/qtwindowservices.h"
#include "ui/windowbar.h"
#include "ui/workspace.h"

namespace quib::ui {

namespace {

// Modifiers an accelerator has to match exactly; the keypad flag is not one.
constexpr Qt::KeyboardModifiers kChordKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

struct Accelerator {
  Qt::KeyboardModifiers modifiers;
  Qt::Key key;
  int command;
};

const Accelerator kAccelerators[] = {
    {Qt::AltModifier, Qt::Key_E, cmd::Setup},
    {Qt::AltModifier, Qt::Key_O, cmd::Options},
    {Qt::AltModifier, Qt::Key_J, cmd::Join},
    {Qt::AltModifier, Qt::Key_L, cmd::ListParams},
    {Qt::AltModifier, Qt::Key_A, cmd::Aliases},
    {Qt::AltModifier, Qt::Key_P, cmd::Popups},
    {Qt::AltModifier, Qt::Key_R, cmd::Remote},
    {Qt::AltModifier, Qt::Key_G, cmd::Finger},
    {Qt::AltModifier, Qt::Key_I, cmd::Timer},
    {Qt::AltModifier, Qt::Key_V, cmd::Font},
    {Qt::AltModifier, Qt::Key_S, cmd::DccSend},
    {Qt::AltModifier, Qt::Key_C, cmd::DccChat},
    {Qt::AltModifier, Qt::Key_U, cmd::UrlWindow},
    {Qt::AltModifier, Qt::Key_N, cmd::NotifyWindow},
    {Qt::AltModifier, Qt::Key_M, cmd::MdiOptions},
    {Qt::ShiftModifier, Qt::Key_Insert, cmd::Paste},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Insert, cmd::Paste},
    {Qt::NoModifier, Qt::Key_PageUp, cmd::PageUp},
    {Qt::NoModifier, Qt::Key_PageDown, cmd::PageDown},
    {Qt::ControlModifier, Qt::Key_Up, cmd::HistoryUp},
    {Qt::ControlModifier, Qt::Key_Down, cmd::HistoryDown},
    {Qt::ControlModifier, Qt::Key_PageUp, cmd::LineUp},
    {Qt::ControlModifier, Qt::Key_PageDown, cmd::LineDown},
    {Qt::ControlModifier, Qt::Key_Home, cmd::Top},
    {Qt::ControlModifier, Qt::Key_End, cmd::Bottom},
    {Qt::NoModifier, Qt::Key_Escape, cmd::Escape},
    {Qt::NoModifier, Qt::Key_Tab, cmd::TabNick},
};

bool isChord(const QKeyEvent& key, Qt::KeyboardModifiers modifiers, int code) {
  return key.key() == code && (key.modifiers() & kChordKeys) == modifiers;
}

}  // namespace

int acceleratorCommand(const QKeyEvent& key) {
  for (const Accelerator& a : kAccelerators)
    if (isChord(key, a.modifiers, a.key)) return a.command;
  return 0;
}

KeyFilter::KeyFilter(QtWindowServices& services) : services_(services) {}

bool KeyFilter::ours(QObject* watched) const {
  // Widgets only: the window objects see the same key first and pass it on.
  if (!watched->isWidgetType() || QApplication::activeModalWidget()) return false;
  // The find bar's field takes its own keys (Escape closes it).
  for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
    if (qobject_cast<FindBar*>(w)) return false;
  return services_.ownsWindow(static_cast<QWidget*>(watched)->window());
}

bool KeyFilter::childAccelerator(const QWidget* window, const QKeyEvent& key, bool perform) {
  Workspace* area = services_.workspace();
  if (isChord(key, Qt::ControlModifier, Qt::Key_F)) {
    // The active window of the workspace, or the desktop window itself.
    QMdiSubWindow* sub = area && window == area->window() ? area->current() : nullptr;
    auto* child = sub ? qobject_cast<ChildWindow*>(sub->widget()) : window->findChild<ChildWindow*>();
    if (perform && child) child->openFindBar();
    return child != nullptr;
  }
  // Only the frame's own workspace has these keys.
  if (!area || window != area->window()) return false;
  QMdiSubWindow* active = area->current();
  if (!active) return false;
  const bool close = isChord(key, Qt::ControlModifier, Qt::Key_F4);
  const bool next = isChord(key, Qt::ControlModifier, Qt::Key_F6);
  const bool previous = isChord(key, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F6);
  if (!close && !next && !previous) return false;
  if (perform) {
    if (close)
      active->close();
    else if (next)
      area->activateNext();
    else
      area->activatePrevious();
  }
  return true;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  if (!ours(watched)) return false;
  const QWidget* window = static_cast<QWidget*>(watched)->window();
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (type == QEvent::ShortcutOverride) {
    // Keep our keys from the shortcuts of menus and subwindows, so that the
    // key press comes here.
    if (childAccelerator(window, key, false) || acceleratorCommand(key) || formatCodeOf(key) ||
        (services_.windowBar() && services_.windowBar()->key(key, false))) {
      event->accept();
      return true;
    }
    return false;
  }
  if (translator && translator(key)) return true;
  if (typeFormatCode(watched, key)) return true;
  if (services_.windowBar() && services_.windowBar()->key(key, true)) return true;
  if (childAccelerator(window, key, true)) return true;
  if (const int command = acceleratorCommand(key)) {
    CommandHandler(command);
    return true;
  }
  return false;
}

}  // namespace quib::ui
