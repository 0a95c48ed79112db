#include "ui/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace quib::ui {

namespace {

// A fixed-pitch font has no kerning, so its advances add up even where they
// fall between pixels; another font's add up when they are whole pixels.
bool additiveWidths(const QFont& font) {
  if (QFontInfo(font).fixedPitch()) return true;
  for (unsigned style : {kFontPlain, kFontBold, kFontItalic}) {
    const QFontMetricsF exact(styledFont(font, style));
    for (QChar c : QStringLiteral("aeimnrstwW0 ,."))
      if (const qreal advance = exact.horizontalAdvance(c); advance != std::floor(advance))
        return false;
  }
  return true;
}

}  // namespace

QFont defaultTextFont() {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QFont makeFont(const std::string& face, int size, int weight) {
  const QString family = QString::fromStdString(face);
  // Asking the font database goes through all its families; every window
  // asks for its font, mostly the same one.
  static QHash<QString, bool> known;
  auto it = known.constFind(family);
  if (it == known.constEnd())
    it = known.insert(family, !family.isEmpty() && QFontDatabase::hasFamily(family));
  QFont font = *it ? QFont(family) : defaultTextFont();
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
  return {fm.height(), std::max(0, fm.leading()), std::max(1, fm.averageCharWidth()),
          additiveWidths(font)};
}

int lineHeightOf(const QFont& font) {
  const FontMetrics m = measureFont(font);
  return m.height + m.externalLeading + 1;
}

QFont styledFont(const QFont& font, unsigned style) {
  if (style == kFontPlain) return font;
  QFont styled = font;
  if (style & kFontMonospace) {
    styled = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (font.pixelSize() > 0)
      styled.setPixelSize(font.pixelSize());
    else
      styled.setPointSizeF(font.pointSizeF());
  }
  if (style & kFontBold) styled.setBold(true);
  if (style & kFontItalic) styled.setItalic(true);
  return styled;
}

}  // namespace quib::ui
