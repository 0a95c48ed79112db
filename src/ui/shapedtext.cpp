#include "ui/shapedtext.h"

#include <algorithm>

#include "ui/convert.h"

namespace quib::ui {

namespace {

constexpr unsigned kKeepPaints = 8;  // a line unused for this many paints may go

}  // namespace

const QStaticText& ShapedText::get(std::string_view bytes, const QFont& font, unsigned style) {
  // The same bytes in another style are shaped apart.
  std::string key(1, static_cast<char>(style));
  key += bytes;
  auto [it, fresh] = lines_.try_emplace(std::move(key));
  Line& line = it->second;
  if (fresh) {
    line.text.setTextFormat(Qt::PlainText);
    line.text.setText(decodeBytes(bytes));
    line.text.prepare(QTransform(), font);
  }
  line.used = paint_;
  return line.text;
}

void ShapedText::endPaint(int rows) {
  const std::size_t keep = static_cast<std::size_t>(std::max(64, 3 * rows));
  if (lines_.size() > keep)
    std::erase_if(lines_, [this](const auto& entry) { return paint_ - entry.second.used >= kKeepPaints; });
  ++paint_;
}

}  // namespace quib::ui
