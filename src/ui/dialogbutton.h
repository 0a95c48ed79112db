#pragma once
// A dialog's push button that Enter never presses: Enter belongs to the
// dialog's default button. Named, so tests and the style find it.

#include <QPushButton>
#include <QString>

namespace quib::ui {

inline QPushButton* dialogButton(const char* name, const QString& label, QWidget* parent = nullptr) {
  auto* b = new QPushButton(label, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace quib::ui
