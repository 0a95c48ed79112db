#pragma once
// Finding the widgets of a real dialog or window by their object names, as
// the front-end tests drive them.

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace quib::test {

template <typename T>
T* child(QWidget* parent, const char* name) {
  auto* widget = parent->findChild<T*>(QString::fromLatin1(name));
  if (!widget) qWarning("no %s", name);
  return widget;
}

}  // namespace quib::test
