#include "ui/qtinput.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "remote/definitions.h"
#include "script/aliases.h"
#include "script/evaluate.h"
#include "script/inputline.h"
#include "ui/aliaseditor.h"
#include "ui/childwindow.h"
#include "ui/popupeditor.h"
#include "ui/qtwindowservices.h"
#include "ui/remoteeditor.h"

namespace quib::ui {

namespace {

// The child window a widget belongs to, or null.
ChildWindow* childOf(QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (auto* child = qobject_cast<ChildWindow*>(widget)) return child;
  return nullptr;
}

KeyFocus focusKind(QWidget* focus, Hwnd window) {
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
    return KeyFocus::InputLine;
  const WindowRecord* rec = findhwnd(window);
  if (qobject_cast<QListWidget*>(focus) && rec && rec->kind == WindowKind::Channel)
    return KeyFocus::NickList;
  return KeyFocus::Other;
}

bool isBreak(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Pause || key.key() == Qt::Key_Cancel) &&
         (key.modifiers() & Qt::ControlModifier);
}

bool translate(const QKeyEvent& key) {
  if (isBreak(key)) {
    breakRequested = true;
    return true;
  }
  KeyPress press{KeyPress::Enter};
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: press.code = KeyPress::Enter; break;
    case Qt::Key_Space: press.code = KeyPress::Space; break;
    case Qt::Key_Up: press.code = KeyPress::Up; break;
    case Qt::Key_Down: press.code = KeyPress::Down; break;
    default:
      if (key.key() < Qt::Key_F1 || key.key() > Qt::Key_F12) return false;
      press.code = KeyPress::Function;
      press.function = key.key() - Qt::Key_F1 + 1;
      break;
  }
  const Qt::KeyboardModifiers held = key.modifiers();
  press.shift = held & Qt::ShiftModifier;
  press.control = held & Qt::ControlModifier;
  press.alt = held & (Qt::AltModifier | Qt::MetaModifier);
  QWidget* focus = QApplication::focusWidget();
  const ChildWindow* child = childOf(focus);
  const Hwnd window = child ? child->handle() : 0;
  return TranslateMyKeys(window, focusKind(focus, window), press);
}

// Reports the user's changes of an input line: typing and pastes, not what
// the logic itself puts there.
void watchInput(QWidget* widget, ChildWindow* child) {
  if (widget->property("quibWatched").toBool()) return;
  widget->setProperty("quibWatched", true);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    QObject::connect(line, &QLineEdit::textEdited, child, [child] {
      if (child->handle()) EditboxChanged(child->handle(), false);
    });
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
    QObject::connect(lines, &QPlainTextEdit::textChanged, child, [child, lines] {
      if (child->handle())
        EditboxChanged(child->handle(), lines->textCursor().block().text().isEmpty());
    });
  }
}

// Finds the input lines as their child windows are made.
class InputWatch : public QObject {
 public:
  explicit InputWatch(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Polish || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QPlainTextEdit*>(widget)) return false;
    if (auto* child = qobject_cast<ChildWindow*>(widget->parentWidget()))
      watchInput(widget, child);
    return false;
  }
};

// While a script runs, only Control+Break of the user's input gets through:
// a click or a key could otherwise start another command in the middle of it.
class BreakWatch : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (isBreak(*static_cast<QKeyEvent*>(event))) breakRequested = true;
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Drop: return true;
      default: return false;
    }
  }
};

// How long the current turn of the event loop has run.
QElapsedTimer turn;

// A script that has kept the loop waiting a while lets the window system
// deliver its events, so the window repaints and Control+Break is seen.
// Network events wait until the script ends.
void pump() {
  if (turn.isValid() && turn.elapsed() < 100) return;
  BreakWatch watch;
  qApp->installEventFilter(&watch);
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  qApp->removeEventFilter(&watch);
  turn.restart();
}

}  // namespace

void installInput(QtWindowServices& services) {
  services.keyFilter().translator = translate;
  qApp->installEventFilter(new InputWatch(&services));
  turn.start();
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
    QObject::connect(loop, &QAbstractEventDispatcher::awake, &services, [] { turn.restart(); });
  setBreakPump(pump);
  setAliasEditorDialog(showAliasDialog);
  setPopupEditorDialog(showPopupDialog);
  setRemoteEditorDialog(showRemoteDialog);
}

}  // namespace quib::ui
