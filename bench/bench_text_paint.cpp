// A text window's rows drawn through the front end's canvas into an image
// of a window's size, again and again as a window shown again or uncovered
// draws them: plain runs, whose shapes are kept, beside underlined runs,
// which are drawn from the text each time; and a flood's new rows, each
// drawn once, in a window shown whole or only as a strip.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "benchprogram.h"
#include "ui/fonts.h"
#include "ui/qtcanvas.h"
#include "ui/shapedtext.h"

namespace quib {

namespace {

constexpr int kRows = 40;

void BM_PaintWindowOfRows(benchmark::State& state) {
  bench::application();
  const bool underlined = state.range(0) != 0;
  QImage image(800, 600, QImage::Format_RGB32);
  const QFont font = ui::defaultTextFont();
  const int lineHeight = ui::lineHeightOf(font);
  std::vector<std::string> rows;
  for (int i = 0; i < kRows; ++i)
    rows.push_back(
        fmt::format("<nick{}> a line of chat in the window, number {} of them", i % 7, i));
  ui::ShapedText shaped;
  Ink ink{{0, 0, 0}, {255, 255, 255}};
  ink.underline = underlined;
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(font);
    ui::QtCanvas canvas(painter, shaped, image.rect());
    for (int i = 0; i < kRows; ++i)
      canvas.text(0, i * lineHeight, rows[static_cast<std::size_t>(i)], ink);
    shaped.endPaint(kRows);
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintWindowOfRows)
    ->ArgName("underlined")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// A flood's new rows, each drawn once, in a window shown whole or covered by
// others but for a strip at its left: a nick run, then the message.
void BM_PaintNewRows(benchmark::State& state) {
  bench::application();
  const int shownWidth = static_cast<int>(state.range(0));
  QImage image(800, 600, QImage::Format_RGB32);
  const QFont font = ui::defaultTextFont();
  const int lineHeight = ui::lineHeightOf(font);
  const QRect shown(0, 0, shownWidth, image.height());
  ui::ShapedText shaped;
  const Ink nick{{0, 0, 160}, {255, 255, 255}};
  const Ink plain{{0, 0, 0}, {255, 255, 255}};
  const int senderWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("<nick00>"));
  long line = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setClipRect(shown);
    painter.setFont(font);
    ui::QtCanvas canvas(painter, shaped, shown);
    for (int i = 0; i < kRows; ++i, ++line) {
      canvas.text(2, i * lineHeight, fmt::format("<nick{:02}>", line % 97), nick);
      canvas.text(2 + senderWidth, i * lineHeight,
                  fmt::format(" a line of the flood, number {} of them, as long as a row", line),
                  plain);
    }
    shaped.endPaint(kRows);
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintNewRows)->ArgName("shown")->Arg(800)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quib
