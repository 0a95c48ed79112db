#pragma once
// Lines as the text area drew them, shaped once. A flood draws each new line
// once, but a window shown again, uncovered or scrolled draws the same lines
// again and again; shaping is the dear part of drawing them.

#include <QFont>
#include <QStaticText>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quib::ui {

class ShapedText {
 public:
  // The line shaped in font, which carries the style bits style; shaped now
  // when it is new.
  const QStaticText& get(std::string_view bytes, const QFont& font, unsigned style = 0);
  // Shapes depend on the font: a new font (or width) starts afresh.
  void clear() { lines_.clear(); }
  // After a paint of rows rows: lines long unused go once there are many.
  void endPaint(int rows);
  std::size_t size() const { return lines_.size(); }

 private:
  struct Line {
    QStaticText text;
    unsigned used = 0;  // the paint that last drew it
  };
  std::unordered_map<std::string, Line> lines_;
  unsigned paint_ = 1;
};

}  // namespace quib::ui
