// The font chooser and stored fonts in the real front end, offscreen: the
// chooser's sample and sizes, and windows opened from [Fonts] values that
// name no font or no usable size.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/framenumbers.h"
#include "app/window.h"
#include "config/profile.h"
#include "config/settings.h"
#include "support/frontend.h"
#include "support/widgets.h"

namespace quib::test {

namespace {

// The sizes the dialog's size list shows, in its order.
QList<int> shownSizes(QFontDialog* dialog) {
  QList<int> sizes;
  for (QListView* list : dialog->findChildren<QListView*>()) {
    const QAbstractItemModel* model = list->model();
    bool numbers = model->rowCount() > 0;
    QList<int> shown;
    for (int row = 0; row < model->rowCount() && numbers; ++row) {
      const int points = model->index(row, 0).data().toString().toInt(&numbers);
      if (!list->isRowHidden(row)) shown.append(points);
    }
    if (numbers) sizes = shown;
  }
  return sizes;
}

QLineEdit* sizeField(QFontDialog* dialog) {
  for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
    if (field->validator()) return field;
  return nullptr;
}

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void theChooserShowsTheSampleAndOnlySizesFiveToThirty();
  void storedFontsThatCannotBeHadOpenUsableWindows();

 private:
  // Opens the window's font chooser and runs look on it, the dialog still
  // open; look ends it.
  void withChooser(Hwnd window, const std::function<void(QFontDialog*)>& look) {
    bool looked = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      looked = dialog != nullptr;
      if (!dialog) return;
      look(dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    IsSystemMenu(window, cmd::WindowFont);
    QVERIFY(looked);
  }

  std::unique_ptr<FrontEndProgram> program_;
};

void FontsTest::init() {
  program_ = std::make_unique<FrontEndProgram>();
  QVERIFY(program_->start());
  FrontEndProgram::closeFirstStartDialog();
}

void FontsTest::cleanup() {
  program_.reset();
}

void FontsTest::theChooserShowsTheSampleAndOnlySizesFiveToThirty() {
  const Hwnd chan = MakeNewWindow("#fonts");
  QVERIFY(chan);
  QString family;
  withChooser(chan, [&](QFontDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Quib Font Select"));
    auto* sample = child<QLineEdit>(dialog, "qt_fontDialog_sampleEdit");
    QVERIFY(sample);
    QCOMPARE(sample->text(), QStringLiteral("AaBb... Quib... YyZz"));
    // Each face fills the list afresh: every filling keeps to the range.
    auto* faces = dialog->findChildren<QListView*>().value(0);
    QVERIFY(faces && faces->model()->rowCount() > 0);
    for (int row : {0, faces->model()->rowCount() - 1}) {
      faces->setCurrentIndex(faces->model()->index(row, 0));
      const QList<int> sizes = shownSizes(dialog);
      QVERIFY(!sizes.isEmpty());
      for (int points : sizes)
        QVERIFY2(points >= 5 && points <= 30, qPrintable(QString::number(points)));
    }
    // A typed size outside the range gives the nearest inside it.
    QLineEdit* field = sizeField(dialog);
    QVERIFY(field);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("72"));
    auto* byDefault = child<QCheckBox>(dialog, "setAsDefault");
    QVERIFY(byDefault);
    QCOMPARE(byDefault->text(), QStringLiteral("Set as default channel font"));
    byDefault->setChecked(true);
    family = dialog->currentFont().family();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  const QString stored = QString::fromStdString(getProfile("Fonts", "fchannel", "", 700, szINI));
  QVERIFY2(stored.startsWith(family + ",") && stored.endsWith("30"),
           qPrintable(stored + " " + family));
  QCOMPARE(QString::fromStdString(getProfile("Fonts", "f#fonts", "", 700, szINI)), QString());
}

void FontsTest::storedFontsThatCannotBeHadOpenUsableWindows() {
  struct Case {
    const char* stored;
    int chooserSize;  // what the chooser opens at
  };
  const Case cases[] = {{"No Such Face Anywhere,10", 10},
                        {"FixedSys,0", 12},
                        {"FixedSys,-1", 12},
                        {"FixedSys,10000", 30}};
  int n = 0;
  for (const Case& c : cases) {
    writeProfile("Fonts", "fchannel", c.stored, szINI);
    const Hwnd chan = MakeNewWindow("#bad" + std::to_string(n++));
    QVERIFY2(chan, c.stored);
    const WindowRecord* rec = findhwnd(chan);
    auto* line = childOf(chan)->findChild<QLineEdit*>();
    QVERIFY(line);
    const QFontInfo made(line->font());
    QVERIFY2(QFontDatabase::hasFamily(made.family()), c.stored);
    QVERIFY2(made.pixelSize() > 0 && made.pixelSize() < 1000, c.stored);
    QVERIFY2(rec->lineHeight > 0 && rec->charWidth > 0, c.stored);
    withChooser(chan, [&](QFontDialog* dialog) {
      QLineEdit* field = sizeField(dialog);
      QVERIFY(field);
      QVERIFY2(field->text() == QString::number(c.chooserSize), qPrintable(field->text()));
    });
  }
}

}  // namespace quib::test

QTEST_MAIN(quib::test::FontsTest)
#include "fonts_test.moc"
