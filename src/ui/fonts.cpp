#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>

namespace quib::ui {

QFont defaultTextFont() {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QFont makeFont(const std::string& face, int size, int weight) {
  const QString family = QString::fromStdString(face);
  QFont font =
      !family.isEmpty() && QFontDatabase::hasFamily(family) ? QFont(family) : defaultTextFont();
  if (size < 0)
    font.setPixelSize(-size);
  else if (size > 0)
    font.setPointSize(size);
  font.setWeight(weight > 0 ? static_cast<QFont::Weight>(std::clamp(weight, 1, 1000))
                            : QFont::Normal);
  return font;
}

FontMetrics measureFont(const QFont& font) {
  const QFontMetrics fm(font);
  return {fm.height(), std::max(0, fm.leading()), std::max(1, fm.averageCharWidth())};
}

int lineHeightOf(const QFont& font) {
  const FontMetrics m = measureFont(font);
  return m.height + m.externalLeading + 1;
}

}  // namespace quib::ui
