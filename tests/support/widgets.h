#pragma once
// Finding the widgets of a real dialog or window by their object names, as
// the front-end tests drive them.

#include <QAbstractItemView>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

namespace quib::test {

template <typename T>
T* child(QWidget* parent, const char* name) {
  auto* widget = parent->findChild<T*>(QString::fromLatin1(name));
  if (!widget) qWarning("no %s", name);
  return widget;
}

// A channel window's nick list box, made once its window has painted; null
// when it never does.
inline QAbstractItemView* nickListOf(QWidget* window) {
  QAbstractItemView* view = nullptr;
  const bool made = QTest::qWaitFor(
      [&] { return (view = window->findChild<QAbstractItemView*>()) != nullptr; }, 2000);
  return made ? view : nullptr;
}

}  // namespace quib::test
