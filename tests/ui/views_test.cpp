// The real front end, offscreen, without a server: a channel's nick list
// box shows the logic's order however the nicks arrive, and the text area
// paints once a frame what a fresh paint would show.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/widgets.h"
#include "app/entrypoints.h"
#include "app/find.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/startup.h"
#include "app/print.h"
#include "app/window.h"
#include "app/wrap.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "support/logicallines.h"
#include "support/frontend.h"
#include "subsystems.h"
#include "ui/childwindow.h"
#include "ui/qtinput.h"
#include "ui/qtnetservices.h"
#include "ui/qtwindowservices.h"
#include "ui/remoteeditor.h"
#include "ui/steadyscrollbar.h"
#include "ui/textview.h"
#include "ui/windowbar.h"
#include "util/formatcodes.h"

namespace quib::test {

namespace {

QStringList shown(const QAbstractItemView* view) {
  QStringList rows;
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row)
    rows << model->index(row, 0).data().toString();
  return rows;
}

QStringList logicOrder(WindowRecord* rec) {
  QStringList rows;
  for (const ChannelNick node : channelNicks(rec))
    rows << QString::fromStdString(nickDisplay(node.nick, node.status));
  return rows;
}

// Counts the paints of a widget and the rows of each.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<int> heights;  // of each paint's area
  QRegion painted;           // all they painted

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      heights.push_back(static_cast<QPaintEvent*>(event)->rect().height());
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

// What the screen holds where the widget is, against a paint of it now.
bool screenMatchesFreshPaint(QWidget* widget) {
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, QPoint(0, 0));
  const QImage screen = top->screen()
                            ->grabWindow(top->winId(), at.x(), at.y(), widget->width(),
                                         widget->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  const QImage fresh = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return !screen.isNull() && screen == fresh;
}

}  // namespace

class ViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void nickListFollowsTheLogicRowByRow();
  void aCoveredWindowPaintsNothingUntilItComesForward();
  void namesReplyFillsTheListInOneGo();
  void aBurstOfChangesReachesTheListAtOnce();
  void nickListPaintsAtTheFrameOnlyRowsThatShow();
  void scrollBarRepaintsOnlyWhenItsPictureChanges();
  void newLinesScrollThePictureOncePerFrame();
  void aMinimizedWindowPaintsNothing();
  void rewrappingKeepsEveryCharacterInView();
  void remoteEditorMarksWrongDefinitions();
  void channelsListTakesRowsInBatchesAndKeepsTheSelection();
  void channelsListSortsByTheClickedHeader();
  void controlFFindsTextInTheScrollBack();
  void formattingIsDrawnOrLeftOut();
  void controlKeysTypeFormattingCodes();
  void windowBarFollowsTheWindows();

 private:
  void say(int from, int count) {
    for (int i = from; i < from + count; ++i)
      parseline(":bob!u@h PRIVMSG #flood :line " + std::to_string(i) + " of the flood");
  }
  // Two frames: whatever was marked has been painted.
  static void nextFrames() { QTest::qWait(60); }

  WindowRecord* joinChannel(const std::string& name = "#big") {
    parseline(":me!me@my.host JOIN :" + name);
    WindowRecord* rec = channelWindow(name);
    if (rec) view_ = nickListOf(childOf(rec->handle));
    return rec;
  }

  std::unique_ptr<FrontEndProgram> program_;
  ui::QtWindowServices* services_ = nullptr;
  QAbstractItemView* view_ = nullptr;
};

void ViewsTest::init() {
  program_ = std::make_unique<FrontEndProgram>();
  QVERIFY(program_->start());
  services_ = program_->services.get();
}

void ViewsTest::cleanup() {
  program_.reset();
  services_ = nullptr;
  view_ = nullptr;
}

void ViewsTest::nickListFollowsTheLogicRowByRow() {
  WindowRecord* rec = joinChannel();
  QVERIFY(rec && view_);
  parseline(":irc.test 353 me = #big :@zed +Yan bob Alice");
  parseline(":irc.test 366 me #big :End of /NAMES list.");
  QCOMPARE(shown(view_), logicOrder(rec));

  // A selected nick stays selected while others come and go around it.
  view_->selectionModel()->select(view_->model()->index(3, 0), QItemSelectionModel::Select);
  QCOMPARE(view_->model()->index(3, 0).data().toString(), QStringLiteral("bob"));
  QSignalSpy resets(view_->model(), &QAbstractItemModel::modelReset);
  QSignalSpy inserts(view_->model(), &QAbstractItemModel::rowsInserted);
  const char* churn[] = {
      ":aaron!u@h JOIN #big",       ":zed!u@h MODE #big -o+v zed aaron",
      ":carl!u@h JOIN #big",        ":Alice!u@h NICK :Abe",
      ":Yan!u@h PART #big :bye",    ":carl!u@h QUIT :gone",
      ":me!me@my.host MODE #big +o bob",
  };
  for (const char* line : churn) {
    parseline(line);
    // Once no row is selected the changes reach the box when events are handled.
    if (!view_->selectionModel()->hasSelection()) QCoreApplication::processEvents();
    QCOMPARE(shown(view_), logicOrder(rec));
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    if (shown(view_).contains(QStringLiteral("bob"))) {
      QCOMPARE(selected.size(), 1);
      QCOMPARE(selected.first().data().toString(), QStringLiteral("bob"));
    } else {
      // His row went when he became an op, as an item of a list box does.
      QCOMPARE(selected.size(), 0);
    }
  }
  QCOMPARE(resets.count(), 0);
  QVERIFY(inserts.count() >= 5);
  QCOMPARE(shown(view_).first(), QStringLiteral("@bob"));
}

void ViewsTest::aCoveredWindowPaintsNothingUntilItComesForward() {
  // A channel window covered at once by another in the same place makes no
  // list box and paints none of its lines; brought to the front, it shows
  // what the logic kept, and new lines from then on.
  parseline(":me!me@my.host JOIN :#under");
  parseline(":me!me@my.host JOIN :#over");
  parseline(":irc.test 353 me = #under :@zed +Yan bob Alice");
  std::string many = ":irc.test 353 me = #under :";
  for (int i = 0; i < 60; ++i) many += "m" + std::to_string(i) + " ";
  parseline(many);
  parseline(":irc.test 366 me #under :End of /NAMES list.");
  WindowRecord* under = channelWindow("#under");
  WindowRecord* over = channelWindow("#over");
  QVERIFY(under && over);
  QWidget* frame = childOf(over->handle)->container();
  frame->setGeometry(childOf(under->handle)->container()->geometry());
  QVERIFY(nickListOf(childOf(over->handle)));
  QVERIFY(!childOf(under->handle)->findChild<QAbstractItemView*>());
  auto* text = childOf(under->handle)->findChild<ui::TextView*>();
  PaintCounter paints(text);
  parseline(":carl!u@h JOIN #under");
  for (int i = 0; i < 30; ++i) parseline(":bob!u@h PRIVMSG #under :covered " + std::to_string(i));
  nextFrames();
  QCOMPARE(paints.heights.size(), 0u);

  services_->activate(under->handle);
  view_ = nickListOf(childOf(under->handle));
  QVERIFY(view_);
  QCOMPARE(shown(view_), logicOrder(under));
  parseline(":Yan!u@h PART #under :bye");
  QCoreApplication::processEvents();
  QCOMPARE(shown(view_), logicOrder(under));
  QCOMPARE(view_->width(), under->nickListWidth);
  nextFrames();
  QVERIFY(!paints.heights.empty());
  QVERIFY(screenMatchesFreshPaint(text));
  // The rows that came before the box can be scrolled to.
  QScrollBar* bar = view_->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->maximum() + bar->pageStep(), view_->model()->rowCount());
  QVERIFY(screenMatchesFreshPaint(view_->viewport()));
  parseline(":bob!u@h PRIVMSG #under :in front");
  nextFrames();
  QVERIFY(screenMatchesFreshPaint(text));
}

void ViewsTest::namesReplyFillsTheListInOneGo() {
  WindowRecord* rec = joinChannel();
  QVERIFY(rec && view_);
  QSignalSpy inserts(view_->model(), &QAbstractItemModel::rowsInserted);
  std::string line = ":irc.test 353 me = #big :";
  for (int i = 0; i < 3000; ++i) {
    line += (i % 10 == 0 ? "@n" : "n") + std::to_string(i) + " ";
    if (line.size() > 400) {
      parseline(line);
      line = ":irc.test 353 me = #big :";
    }
  }
  parseline(line);
  // Until the reply ends the list shows what it had.
  QCOMPARE(view_->model()->rowCount(), 0);
  parseline(":irc.test 366 me #big :End of /NAMES list.");
  QCOMPARE(inserts.count(), 0);
  QCOMPARE(view_->model()->rowCount(), 3000);
  QCOMPARE(shown(view_), logicOrder(rec));

  // A reply whose end never comes is shown after a while all the same.
  parseline(":irc.test 353 me = #big :late1 late2");
  QCOMPARE(view_->model()->rowCount(), 0);
  QTRY_COMPARE_WITH_TIMEOUT(view_->model()->rowCount(), 2, 5000);
  parseline(":late3!u@h JOIN #big");
  QCoreApplication::processEvents();
  QCOMPARE(shown(view_), logicOrder(rec));
}

// With no row selected, the changes of a batch of lines reach the box
// together once its events are handled: the rows from the first one changed
// on go and come back, those before it stay.
void ViewsTest::aBurstOfChangesReachesTheListAtOnce() {
  WindowRecord* rec = joinChannel();
  QVERIFY(rec && view_);
  std::string line = ":irc.test 353 me = #big :@a1 @a2 ";
  for (int i = 10; i < 40; ++i) line += "n" + std::to_string(i) + " ";
  parseline(line);
  parseline(":irc.test 366 me #big :End of /NAMES list.");
  QCoreApplication::processEvents();
  const int before = view_->model()->rowCount();
  QSignalSpy inserts(view_->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removals(view_->model(), &QAbstractItemModel::rowsRemoved);
  for (const char* change : {":n30!u@h PART #big", ":n25!u@h NICK :n99", ":zoe!u@h JOIN #big",
                             ":me!me@my.host MODE #big +v n20", ":n35!u@h QUIT :gone"})
    parseline(change);
  QCOMPARE(view_->model()->rowCount(), before);
  QCOMPARE(inserts.count() + removals.count(), 0);
  QCoreApplication::processEvents();
  QCOMPARE(shown(view_), logicOrder(rec));
  QCOMPARE(inserts.count(), 1);
  QCOMPARE(removals.count(), 1);
  // The first row changed is the voiced nick's, after the two ops.
  QCOMPARE(logicOrder(rec).indexOf(QStringLiteral("+n20")), 2);
  QCOMPARE(removals.first().at(1).toInt(), 2);
  QCOMPARE(inserts.first().at(1).toInt(), 2);
}

void ViewsTest::nickListPaintsAtTheFrameOnlyRowsThatShow() {
  WindowRecord* rec = joinChannel();
  QVERIFY(rec && view_);
  services_->show(rec->handle, ShowState::Maximized, true);
  for (int from = 100; from < 400; from += 50) {
    std::string line = ":irc.test 353 me = #big :";
    for (int i = from; i < from + 50; ++i) line += "m" + std::to_string(i) + " ";
    parseline(line);
  }
  parseline(":irc.test 366 me #big :End of /NAMES list.");
  nextFrames();
  QScrollBar* bar = view_->verticalScrollBar();
  const struct {
    const char* where;
    int top;  // the first row shown
    const char* prefix;
    bool shows;
  } cases[] = {{"below the rows shown", 0, "zz", false},
               {"at the top", 0, "aa", true},
               {"below, scrolled down", 100, "zy", false},
               {"above, scrolled down: the rows shown move", 100, "ab", true}};
  for (const auto& c : cases) {
    bar->setValue(c.top);
    nextFrames();
    const int before = bar->maximum();
    PaintCounter rows(view_->viewport());
    for (int i = 0; i < 20; ++i)
      parseline(":" + std::string(c.prefix) + std::to_string(i) + "!u@h JOIN #big");
    nextFrames();
    QVERIFY2(rows.heights.size() == (c.shows ? 1u : 0u), c.where);
    QCOMPARE(bar->maximum(), before + 20);
    QCOMPARE(bar->value(), c.top);
    QCOMPARE(shown(view_), logicOrder(rec));
    QVERIFY2(screenMatchesFreshPaint(view_->viewport()), c.where);
  }
}

// A scroll bar whose slider stays on the same pixels, as one of a long buffer
// does with every new line, paints nothing; one whose slider moves does.
void ViewsTest::scrollBarRepaintsOnlyWhenItsPictureChanges() {
  QWidget top;
  top.resize(40, 300);
  auto* bar = new ui::SteadyScrollBar(Qt::Vertical, &top);
  bar->setGeometry(0, 0, 16, 300);
  bar->setPageStep(20);
  bar->setRange(0, 200);
  bar->setValue(200);
  top.show();
  QVERIFY(QTest::qWaitForWindowExposed(&top));
  nextFrames();
  enum Repaint { Nothing, Slider, Whole };
  const struct {
    const char* what;
    int maximum, value;
    Repaint repaints;
  } steps[] = {
      // The new range alone would lift the slider a pixel; the value puts it back.
      {"a line more, the slider stays at the foot", 201, 201, Nothing},
      {"and another", 202, 202, Nothing},
      {"scrolled back a little", 202, 150, Slider},
      {"scrolled back to the top", 202, 0, Slider},
      {"nothing to scroll: greyed", 0, 0, Whole},
      {"still nothing", 0, 0, Nothing},
      {"something to scroll again", 40, 40, Whole},
      {"the slider shrinks as lines come", 60, 60, Slider},
  };
  for (const auto& step : steps) {
    PaintCounter paints(bar);
    bar->setRange(0, step.maximum);
    bar->setValue(step.value);
    nextFrames();
    QVERIFY2(paints.heights.empty() == (step.repaints == Nothing), step.what);
    // Where only the slider moved, the arrows and the groove away from it
    // stay as they were drawn.
    const bool whole = (QRegion(bar->rect()) - paints.painted).isEmpty();
    QVERIFY2(step.repaints != Slider || !whole, step.what);
    QVERIFY2(step.repaints != Whole || whole, step.what);
    QVERIFY2(screenMatchesFreshPaint(bar), step.what);
  }
}

void ViewsTest::newLinesScrollThePictureOncePerFrame() {
  WindowRecord* rec = joinChannel("#flood");
  QVERIFY(rec);
  services_->show(rec->handle, ShowState::Maximized, true);
  auto* text = childOf(rec->handle)->findChild<ui::TextView*>();
  QVERIFY(text);
  say(0, 60);
  nextFrames();
  QVERIFY(screenMatchesFreshPaint(text));

  // However many lines come in between two frames, the text area paints
  // once: a strip of the new rows while they fit, else the whole.
  const struct {
    int lines;
    bool whole;
  } bursts[] = {{1, false}, {3, false}, {200, true}, {2, false}};
  int said = 60;
  for (const auto& burst : bursts) {
    PaintCounter paints(text);
    say(said, burst.lines);
    said += burst.lines;
    QVERIFY(paints.heights.empty());  // nothing is painted from the printing
    nextFrames();
    QCOMPARE(paints.heights.size(), std::size_t{1});
    if (burst.whole)
      QCOMPARE(paints.heights.front(), text->height());
    else
      QCOMPARE(paints.heights.front(), burst.lines * rec->lineHeight);
    QVERIFY(screenMatchesFreshPaint(text));
  }
}

void ViewsTest::aMinimizedWindowPaintsNothing() {
  WindowRecord* rec = joinChannel("#flood");
  QVERIFY(rec);
  auto* text = childOf(rec->handle)->findChild<ui::TextView*>();
  QVERIFY(text);
  services_->show(rec->handle, ShowState::Minimized, false);
  nextFrames();
  PaintCounter paints(text);
  say(0, 100);
  nextFrames();
  QVERIFY(paints.heights.empty());
  // Shown again, it paints what came in meanwhile.
  services_->show(rec->handle, ShowState::Maximized, true);
  nextFrames();
  QVERIFY(!paints.heights.empty());
  QVERIFY(screenMatchesFreshPaint(text));
}

// Whatever the width and the font, every printed character is still in the
// buffer after a re-wrap, and every row the view draws fits its text area.
void ViewsTest::rewrappingKeepsEveryCharacterInView() {
  WindowRecord* rec = joinChannel("#wrap");
  QVERIFY(rec);
  services_->show(rec->handle, ShowState::Normal, true);
  auto* view = childOf(rec->handle)->findChild<ui::TextView*>();
  QVERIFY(view);
  std::string words, cjk, mixed;
  for (int i = 0; i < 45; ++i) words += "abc" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + " ";
  for (int i = 0; i < 12; ++i) cjk += "漢字かな交じり文、";
  for (int i = 0; i < 10; ++i) mixed += "mixé 中文 \x02gras\x02 \x03" "4red\x03 😀 ";
  const struct {
    std::string text;
    PrintControls controls;
  } printed[] = {
      {words, {.mw = 0}},
      {words, {.mw = 0, .tab = 6}},
      {std::string(300, 'w'), {.mw = 0}},
      {cjk, {.mw = 0}},
      {mixed, {.mw = 0, .tab = 2}},
      {words, {}},  // the fixed width of 85 characters
  };
  std::vector<std::string> expected;
  for (const auto& line : printed) {
    Print(rec, line.text, kNormal, line.controls);
    expected.push_back(line.text);
  }
  const struct {
    int width;
    const char* face;  // nullptr: the font stays
    int size;
  } steps[] = {
      {700, nullptr, 0}, {260, nullptr, 0}, {700, "DejaVu Sans", 10}, {700, "DejaVu Sans", 12},
      {420, "DejaVu Sans", 12}, {420, "DejaVu Serif", 712}, {900, "DejaVu Sans Mono", 9},
      {180, "Noto Sans CJK JP", 14}, {640, "DejaVu Sans", 10},
  };
  for (const auto& step : steps) {
    const QString at = QStringLiteral("width %1 font %2 %3")
                           .arg(step.width)
                           .arg(step.face ? step.face : "-")
                           .arg(step.size);
    if (step.face) {
      QVERIFY(getfsize(rec, step.face, step.size));
      services_->setWindowFont(rec->handle, rec->font);
      SetupScroll(rec, 1);
      services_->invalidate(rec->handle);
    }
    Rect place = services_->windowRect(rec->handle);
    place.right = place.left + step.width;
    place.bottom = place.top + 900;
    services_->moveWindow(rec->handle, place);
    nextFrames();
    const std::vector<std::string> now = logicalLines(rec);
    QVERIFY2(now.size() >= expected.size(), qPrintable(at));
    QVERIFY2(std::equal(expected.begin(), expected.end(), now.end() - expected.size()),
             qPrintable(at));
    // What is on screen was wrapped for this width and font, and no row
    // reaches past the area (the lines printed all fit in it).
    const Rect area = textArea(rec);
    const QFontMetricsF metrics(view->font());
    const int rows = area.height() / rec->lineHeight;
    auto it = rec->buffer.end();
    for (int row = 0; row < rows && it != rec->buffer.begin(); ++row) {
      --it;
      QVERIFY2(it->pixelWidth == area.width(), qPrintable(at));
      const int drawn = measureText(rec, it->text, it->style);
      QVERIFY2(2 + drawn <= area.width(),
               qPrintable(at + QStringLiteral(": %1 > %2: ").arg(2 + drawn).arg(area.width()) +
                          QString::fromStdString(it->text)));
    }
  }
}

// The editor names the definitions whose grammar is wrong, with their line,
// as they are typed, and stops naming them once they are mended.
void ViewsTest::remoteEditorMarksWrongDefinitions() {
  QStringList seen;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* editor = qobject_cast<ui::RemoteEditor*>(QApplication::activeModalWidget());
    if (!editor) return;
    poll.stop();
    editor->choose(RemoteList::Events);
    QPlainTextEdit* field = editor->field();
    field->setPlainText(QStringLiteral("1:ON JOIN:#:/echo fine"));
    seen << editor->faults()->text();
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "1:ON TXET:*:#:/echo");
    seen << editor->faults()->text();
    for (int i = 0; i < 5; ++i) QTest::keyClick(field, Qt::Key_Left);
    for (int i = 0; i < 9; ++i) QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "TEXT:*:#:");
    seen << editor->faults()->text() << field->toPlainText();
    static_cast<QDialog*>(editor)->reject();
  });
  poll.start(20);
  CommandHandler(cmd::Remote);
  QCOMPARE(seen, (QStringList{QString(), QStringLiteral("Line 2: there is no event ON TXET"),
                              QString(), QStringLiteral("1:ON JOIN:#:/echo fine\n1:ON TEXT:*:#:/echo")}));
}

void ViewsTest::controlFFindsTextInTheScrollBack() {
  WindowRecord* status = findhwnd(statwin);
  QVERIFY(status);
  for (int i = 0; i < 400; ++i) Print(status, "word" + std::to_string(i), kNormal);
  ui::ChildWindow* window = childOf(statwin);
  window->window()->show();
  QApplication::processEvents();
  QWidget* input = window->findChild<QLineEdit*>();
  QVERIFY(input);
  input->setFocus();
  QTest::keyClick(input, Qt::Key_F, Qt::ControlModifier);
  auto* bar = window->findChild<QWidget*>(QStringLiteral("findbar"));
  QVERIFY(bar && bar->isVisible());
  auto* text = bar->findChild<QLineEdit*>(QStringLiteral("findtext"));
  QVERIFY(text->hasFocus());
  QTest::keyClicks(text, "WORD12");
  QTest::keyClick(text, Qt::Key_Return);
  // The newest match is marked and scrolled into view, far up the buffer.
  const auto markedLine = [&]() -> std::string {
    std::size_t index = 0, from = 0, to = 0;
    for (const LineNode& n : status->buffer)
      if (foundSpan(status, index++, n.text.size(), &from, &to)) return n.text;
    return {};
  };
  QCOMPARE(markedLine(), std::string("word129"));
  QVERIFY(status->scrollPos < status->scrollMax);
  for (int i = 0; i < 11; ++i) QTest::keyClick(text, Qt::Key_Return);
  QCOMPARE(markedLine(), std::string("word12"));
  QTest::keyClick(text, Qt::Key_Return);
  QCOMPARE(bar->findChild<QLabel*>()->text(), QStringLiteral("No more"));
  QTest::keyClick(text, Qt::Key_Escape);
  QVERIFY(!bar->isVisible());
  QCOMPARE(markedLine(), std::string());
}

namespace {

// Pixels of one row band of an image: how many are of the colour, and how
// many are dark (glyph ink on the white background).
struct Band {
  int coloured = 0;
  int dark = 0;
};

Band bandOf(const QImage& image, int top, int height, QColor colour) {
  Band band;
  for (int y = top; y < top + height && y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel == colour) ++band.coloured;
      if (pixel.lightness() < 100) ++band.dark;
    }
  return band;
}

}  // namespace

// A bold run is drawn with more ink and a run on colour 4 on a red ground;
// stripped, both are drawn as plain text.
void ViewsTest::formattingIsDrawnOrLeftOut() {
  WindowRecord* rec = joinChannel("#codes");
  QVERIFY(rec);
  services_->show(rec->handle, ShowState::Maximized, true);
  auto* text = childOf(rec->handle)->findChild<ui::TextView*>();
  QVERIFY(text);
  parseline(":bob!u@h PRIVMSG #codes :\x02WWWWWWWW mmmm\x02");
  parseline(":bob!u@h PRIVMSG #codes :WWWWWWWW mmmm");
  parseline(":bob!u@h PRIVMSG #codes :\x03" "1,4 on red \x03 after");
  const int lh = rec->lineHeight;
  const int bottom = textArea(rec).bottom;
  const QColor red(255, 0, 0);
  for (const bool stripped : {false, true}) {
    if (stripped) CommandHandler(cmd::StripCodes);
    nextFrames();
    const QImage shot = text->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const Band bold = bandOf(shot, bottom - 3 * lh, lh, red);
    const Band plain = bandOf(shot, bottom - 2 * lh, lh, red);
    const Band coloured = bandOf(shot, bottom - lh, lh, red);
    if (stripped) {
      // The same glyphs, though placed run by run, so shaded a little apart.
      QVERIFY(std::abs(bold.dark - plain.dark) <= plain.dark / 50);
      QCOMPARE(coloured.coloured, 0);
    } else {
      QVERIFY2(bold.dark > plain.dark * 11 / 10,
               qPrintable(QStringLiteral("%1 against %2").arg(bold.dark).arg(plain.dark)));
      QVERIFY(coloured.coloured > 6 * lh);
    }
  }
  CommandHandler(cmd::StripCodes);  // drawn again, for the cases after this one
}

void ViewsTest::controlKeysTypeFormattingCodes() {
  QLineEdit* line = childOf(statwin)->findChild<QLineEdit*>();
  QVERIFY(line);
  services_->activate(statwin);
  line->setFocus();
  const struct {
    Qt::Key key;
    char code;
  } keys[] = {{Qt::Key_B, 2}, {Qt::Key_K, 3}, {Qt::Key_U, 31}, {Qt::Key_R, 22}, {Qt::Key_I, 29},
              {Qt::Key_O, 15}};
  QString expected;
  for (const auto& k : keys) {
    QTest::keyClicks(line, "x");
    QTest::keyClick(line, k.key, Qt::ControlModifier);
    expected += QLatin1Char('x') + QChar(static_cast<ushort>(k.code));
  }
  QCOMPARE(line->text(), expected);
}

// A button for every window in the order they opened, marked by what came
// in unseen; clicks, Alt+1..9 and Alt+Left/Right bring windows up, and the
// Window menu lists them.
void ViewsTest::windowBarFollowsTheWindows() {
  ui::WindowBar* bar = services_->windowBar();
  QVERIFY(bar);
  WindowRecord* a = joinChannel("#a");
  WindowRecord* b = joinChannel("#b");
  QVERIFY(a && b);
  parseline(":bob!u@h PRIVMSG me :hello");
  WindowRecord* query = exists("bob");
  QVERIFY(query);
  const std::vector<Hwnd> order = {statwin, a->handle, b->handle, query->handle};
  QCOMPARE(bar->count(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) QCOMPARE(bar->at(i), order[i]);
  QWidget* frame = bar->window();
  frame->show();
  QVERIFY(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();

  const auto bringsUp = [&](Hwnd w) {
    return QTest::qWaitFor([&] { return services_->activeChild() == w && CActive == w; }, 3000);
  };
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->buttonRect(a->handle).center());
  QVERIFY(bringsUp(a->handle));
  // Unseen text marks a window, a line naming the user more; looking clears it.
  parseline(":bob!u@h PRIVMSG #b :nothing much");
  parseline(":bob!u@h PRIVMSG #a :seen here");
  QCOMPARE(bar->activity(b->handle), ui::WindowBar::Activity::Text);
  QCOMPARE(bar->activity(a->handle), ui::WindowBar::Activity::None);
  parseline(":bob!u@h PRIVMSG #b :are you there, me?");
  QCOMPARE(bar->activity(b->handle), ui::WindowBar::Activity::Highlight);
  parseline(":bob!u@h PRIVMSG #b :later");
  QCOMPARE(bar->activity(b->handle), ui::WindowBar::Activity::Highlight);

  QWidget* keys = childOf(a->handle)->findChild<QLineEdit*>();
  QTest::keyClick(keys, Qt::Key_3, Qt::AltModifier);
  QVERIFY(bringsUp(b->handle));
  QCOMPARE(bar->activity(b->handle), ui::WindowBar::Activity::None);
  const struct {
    Qt::Key key;
    Hwnd then;
  } steps[] = {{Qt::Key_Right, query->handle}, {Qt::Key_Right, statwin}, {Qt::Key_Left, query->handle},
               {Qt::Key_1, statwin}, {Qt::Key_Left, query->handle}};
  for (const auto& step : steps) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : keys, step.key, Qt::AltModifier);
    QVERIFY(bringsUp(step.then));
  }

  QMenu* windowMenu = nullptr;
  for (QAction* item : static_cast<QMainWindow*>(frame)->menuBar()->actions())
    if (item->text() == QStringLiteral("&Window")) windowMenu = item->menu();
  QVERIFY(windowMenu);
  emit windowMenu->aboutToShow();
  QStringList listed;
  for (QAction* item : windowMenu->actions())
    if (item->isCheckable() && item->text().startsWith('&') && item->text()[1].isDigit())
      listed << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
  QCOMPARE(listed, (QStringList{"&1 Status", "&2 #a", "&3 #b", "&4 bob *"}));
  emit windowMenu->aboutToShow();  // listed afresh, not twice
  int numbered = 0;
  for (QAction* item : windowMenu->actions()) numbered += item->text().startsWith("&1 ");
  QCOMPARE(numbered, 1);

  // A closed window leaves the bar.
  QVERIFY(ChildClose(query->handle));
  QTRY_COMPARE(bar->count(), std::size_t{3});
}

void ViewsTest::channelsListTakesRowsInBatchesAndKeepsTheSelection() {
  parseline(":irc.test 321 me Channel :Users  Name");
  for (const char* name : {"#m", "#t", "#x"})
    parseline(std::string(":irc.test 322 me ") + name + " 5 :topic of " + name);
  auto* view = childOf(listwin)->findChild<QTreeView*>();
  QVERIFY(view);
  QTRY_COMPARE(view->model()->rowCount(), 3);
  QCOMPARE(view->model()->index(0, 2).data().toString(), QStringLiteral("topic of #m"));
  view->selectionModel()->select(view->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QSignalSpy layouts(view->model(), &QAbstractItemModel::layoutChanged);
  QSignalSpy inserts(view->model(), &QAbstractItemModel::rowsInserted);
  // Five hundred rows, most of them sorted before the selected one.
  for (int i = 0; i < 500; ++i)
    parseline(":irc.test 322 me #a" + std::to_string(1000 + i) + " 7 :more");
  QTRY_COMPARE(view->model()->rowCount(), 503);
  QVERIFY(layouts.count() + inserts.count() <= 3);
  const QModelIndexList selected = view->selectionModel()->selectedRows();
  QCOMPARE(selected.size(), 1);
  QCOMPARE(selected.first().data().toString(), QStringLiteral("#m"));
  QCOMPARE(ws().listSelection(listwin), std::vector<int>{500});
  parseline(":irc.test 323 me :End of LIST");
  QTRY_VERIFY(childOf(listwin)->container()->windowTitle().startsWith(
      QStringLiteral("503/503 Channels on ")));
}

void ViewsTest::channelsListSortsByTheClickedHeader() {
  parseline(":irc.test 321 me Channel :Users  Name");
  for (const char* e : {"#b 30 :zeta", "#C 4 :Alpha", "#a 30 :", "#d 100 :alpha"})
    parseline(std::string(":irc.test 322 me ") + e);
  auto* view = childOf(listwin)->findChild<QTreeView*>();
  QVERIFY(view);
  QTRY_COMPARE(view->model()->rowCount(), 4);
  view->selectionModel()->select(view->model()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QHeaderView* header = view->header();
  const auto click = [header](int section) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
  };
  const struct {
    int section;
    QStringList rows;
  } clicks[] = {
      {1, {"#d", "#a", "#b", "#C"}},  // the busiest first
      {1, {"#C", "#a", "#b", "#d"}},
      {1, {"#a", "#b", "#C", "#d"}},  // the criteria's order again
      {2, {"#a", "#C", "#d", "#b"}},
      {2, {"#b", "#C", "#d", "#a"}},
      {0, {"#a", "#b", "#C", "#d"}},
      {0, {"#d", "#C", "#b", "#a"}},
  };
  for (const auto& c : clicks) {
    click(c.section);
    QCOMPARE(shown(view), c.rows);
    // The selection stays on its channel, for the view and for the logic.
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), QStringLiteral("#b"));
    QCOMPARE(ws().listSelection(listwin), std::vector<int>{int(c.rows.indexOf("#b"))});
  }
  // Rows still arriving take their place in the chosen order.
  click(1);
  parseline(":irc.test 322 me #e 50 :late");
  parseline(":irc.test 323 me :End of LIST");
  QTRY_COMPARE(view->model()->rowCount(), 5);
  QCOMPARE(shown(view), (QStringList{"#d", "#e", "#a", "#b", "#C"}));
  QCOMPARE(view->model()->index(1, 2).data().toString(), QStringLiteral("late"));

  // The longest name a listing shows fits its column.
  const QString longest(25, QLatin1Char('w'));
  QVERIFY(header->sectionSize(0) > view->fontMetrics().horizontalAdvance(longest));
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  quib::test::ViewsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "views_test.moc"
