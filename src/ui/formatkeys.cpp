#include "ui/formatkeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "util/formatcodes.h"

namespace quib::ui {

namespace {

constexpr struct {
  Qt::Key key;
  char code;
} kFormatKeys[] = {
    {Qt::Key_B, kCodeBold},      {Qt::Key_K, kCodeColour}, {Qt::Key_U, kCodeUnderline},
    {Qt::Key_R, kCodeReverse},   {Qt::Key_I, kCodeItalic}, {Qt::Key_O, kCodeReset},
};

}  // namespace

char formatCodeOf(const QKeyEvent& key) {
  constexpr Qt::KeyboardModifiers chord =
      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if ((key.modifiers() & chord) != Qt::ControlModifier) return 0;
  for (const auto& format : kFormatKeys)
    if (key.key() == format.key) return format.code;
  return 0;
}

bool typeFormatCode(QObject* watched, const QKeyEvent& key) {
  const char code = formatCodeOf(key);
  if (!code) return false;
  const QString typed(QChar(static_cast<ushort>(code)));
  if (auto* line = qobject_cast<QLineEdit*>(watched)) {
    if (line->isReadOnly()) return false;
    line->insert(typed);
    return true;
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) {
    if (box->isReadOnly()) return false;
    box->insertPlainText(typed);
    return true;
  }
  return false;
}

}  // namespace quib::ui
