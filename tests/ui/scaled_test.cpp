// Text windows drawn at 1.5 times, as a desktop scaled so draws them,
// offscreen: the lines of underlined runs stay under their own words.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <memory>

#include "app/print.h"
#include "app/window.h"
#include "support/frontend.h"
#include "ui/childwindow.h"
#include "ui/textview.h"

namespace quib::test {

namespace {

bool dark(QRgb pixel) {
  return qGray(pixel) < 128;
}

// The longest run of dark pixels in row y.
int longestRun(const QImage& image, int y) {
  int longest = 0;
  for (int x = 0, run = 0; x < image.width(); ++x) {
    run = dark(image.pixel(x, y)) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

}  // namespace

class ScaledTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void anUnderlineStaysUnderItsWords();

 private:
  std::unique_ptr<FrontEndProgram> program_;
};

void ScaledTest::init() {
  program_ = std::make_unique<FrontEndProgram>();
  QVERIFY(program_->start());
  FrontEndProgram::closeFirstStartDialog();
}

void ScaledTest::cleanup() {
  program_.reset();
}

void ScaledTest::anUnderlineStaysUnderItsWords() {
  const Hwnd chan = MakeNewWindow("#scaled");
  QVERIFY(chan);
  Print(chan, "\x1funderlined words\x1f", 0);
  Print(chan, "next", 0);
  auto* text = childOf(chan)->findChild<ui::TextView*>();
  QVERIFY(text);
  QTest::qWait(50);
  const QImage image = text->grab().toImage();
  QCOMPARE(image.devicePixelRatio(), 1.5);
  // Rows of glyphs, from the bottom up: the last line's, then the
  // underlined line's with its underline in or just below them.
  const auto glyphRow = [&](int y) { return longestRun(image, y) > 0; };
  int y = image.height() - 1;
  while (y >= 0 && !glyphRow(y)) --y;
  const int nextBottom = y;
  while (y >= 0 && glyphRow(y)) --y;
  const int nextTop = y + 1;
  QVERIFY(nextBottom > nextTop);
  // A run as long as the words is the underline: only above the last line.
  const int wordsWidth = text->fontMetrics().horizontalAdvance(QStringLiteral("underlined words"));
  int underline = -1;
  for (int row = 0; row < image.height(); ++row)
    if (longestRun(image, row) >= wordsWidth * 1.5 * 0.8) underline = row;
  QVERIFY2(underline >= 0, "no underline drawn");
  QVERIFY2(underline < nextTop,
           qPrintable(QStringLiteral("underline at row %1, the next line from %2")
                          .arg(underline)
                          .arg(nextTop)));
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "1.5");
  QApplication app(argc, argv);
  quib::test::ScaledTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scaled_test.moc"
