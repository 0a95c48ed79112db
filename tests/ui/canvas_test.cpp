// The text window's canvas, drawing into images offscreen: a window that
// shows only a strip of its lines (the rest covered by other windows) draws
// in that strip what a paint of the whole lines draws there.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include "ui/convert.h"
#include "ui/fonts.h"
#include "ui/qtcanvas.h"
#include "ui/shapedtext.h"

namespace quib::test {

namespace {

struct Run {
  std::string bytes;
  Ink ink;
};

const Ink kPlain{{0, 0, 0}, {255, 255, 255}};
const Ink kNick{{0, 0, 160}, {255, 255, 255}};
const Ink kBold{{160, 0, 0}, {230, 230, 200}, kFontBold};
const Ink kItalic{{0, 120, 0}, {255, 255, 255}, kFontItalic};

const std::vector<std::vector<Run>> kLines = {
    {{"<alice> ", kNick},
     {"Wave after wave of words, each of them shaped once, and a good many more after those", kPlain}},
    {{"*** bob (~bob@host.example) has joined #channel with rather a long mask", kBold}},
    {{"Sloping words lean over where they stop, affably fitting every office", kItalic}},
    {{"AVA To Ty Wa We Yo ff fi fl  kerned pairs and ligatures, if the font has any", kPlain}},
    {{"caf\xc3\xa9 na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
      "words of other scripts come whole, the right-to-left ones reordered",
      kPlain}},
    {{"1234 5678 9 ... --> <= != ;; numbers and signs before any letter at all abc", kPlain}},
    {{"Plain words come first, and only then \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d "
      "12 \xf0\x9f\x99\x82 \xe6\x97\xa5\xe6\x9c\xac and the rest",
      kPlain}},
    {{"onewordwithoutanyspaceinsideitsothatthereisnoplacetocutatalluntiltheveryendofit", kPlain}},
    {{"short", kNick}, {" then ", kPlain}, {"bold", kBold}, {" and a long plain tail of more words", kPlain}},
};

// Draws the lines as a text window does, painting only shown.
QImage paint(const QFont& font, qreal scale, const QRect& shown) {
  QImage image(QSize(640, 200) * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  painter.setClipRect(shown);
  painter.setFont(font);
  ui::ShapedText shaped;
  ui::QtCanvas canvas(painter, shaped, shown);
  const int height = ui::lineHeightOf(font);
  int y = 0;
  for (const std::vector<Run>& line : kLines) {
    int x = 2;
    for (const Run& run : line) {
      canvas.text(x, y, run.bytes, run.ink);
      x += QFontMetrics(ui::styledFont(font, run.ink.fontStyle))
               .horizontalAdvance(ui::decodeBytes(run.bytes));
    }
    y += height;
  }
  return image;
}

QFont sized(const char* family, int pixels) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

class CanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void aStripShowsWhatTheWholeLinesShowThere_data();
  void aStripShowsWhatTheWholeLinesShowThere();
};

void CanvasTest::aStripShowsWhatTheWholeLinesShowThere_data() {
  QTest::addColumn<QFont>("font");
  QTest::addColumn<qreal>("scale");
  QTest::addColumn<QRect>("strip");
  const QRect left(0, 0, 25, 200);
  const QRect middle(150, 0, 40, 200);
  const QRect sliver(0, 0, 3, 200);
  const QRect wide(0, 0, 330, 200);
  const struct {
    const char* name;
    QFont font;
  } fonts[] = {{"text font", ui::defaultTextFont()},
               {"sans", sized("DejaVu Sans", 15)},
               {"serif", sized("DejaVu Serif", 13)}};
  for (const auto& [name, font] : fonts) {
    for (const qreal scale : {1.0, 1.5}) {
      const std::string at = std::string(name) + (scale == 1.0 ? " 1x" : " 1.5x");
      QTest::newRow((at + " left").c_str()) << font << scale << left;
      QTest::newRow((at + " middle").c_str()) << font << scale << middle;
      QTest::newRow((at + " sliver").c_str()) << font << scale << sliver;
      QTest::newRow((at + " wide").c_str()) << font << scale << wide;
    }
  }
}

void CanvasTest::aStripShowsWhatTheWholeLinesShowThere() {
  QFETCH(QFont, font);
  QFETCH(qreal, scale);
  QFETCH(QRect, strip);
  const QImage whole = paint(font, scale, QRect(0, 0, 640, 200));
  const QImage part = paint(font, scale, strip);
  const QRect pixels(strip.topLeft() * scale, strip.size() * scale);
  QCOMPARE(part.copy(pixels), whole.copy(pixels));
}

}  // namespace quib::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quib::test::CanvasTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "canvas_test.moc"
