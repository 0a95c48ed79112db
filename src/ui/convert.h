#pragma once
// Conversions between the logic's values (bytes, colours, rectangles) and Qt's.

#include <QColor>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib::ui {

// Text is bytes in the logic; for display a text that is valid UTF-8 is read
// as UTF-8, anything else as Windows-1252 (Latin-1 with the printable
// characters of 0x80..0x9F).
QString decodeBytes(std::string_view bytes);
// What the user typed goes back to the logic as UTF-8.
std::string encodeText(const QString& text);

inline QColor toQColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}
inline Rgb fromQColor(const QColor& c) {
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}
inline QRect toQRect(const Rect& r) {
  return QRect(r.left, r.top, r.width(), r.height());
}
inline Rect fromQRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace quib::ui
