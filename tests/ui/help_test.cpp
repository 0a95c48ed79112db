// The help window in the real front end, offscreen: /help opens the manual
// at the entry, links stay inside the manual, a dialog's Help button and F1
// open its page beside the dialog, and a missing manual is one line.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/startup.h"
#include "app/window.h"
#include "script/evaluate.h"
#include "subsystems.h"
#include "support/frontend.h"
#include "ui/dccoptionsdialog.h"
#include "ui/helpviewer.h"
#include "ui/optionsdialog.h"
#include "ui/qtinput.h"
#include "ui/qtnetservices.h"
#include "ui/qtwindowservices.h"

namespace quib::test {

namespace {

// The text of the block at the top of the browser's view.
QString topBlock(ui::ManualBrowser* browser) {
  return browser->cursorForPosition(QPoint(4, 4)).block().text();
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void helpOpensTheViewerAtTheEntry();
  void linksStayInsideTheManual();
  void aDialogsHelpOpensItsPageBesideIt();
  void aMissingManualIsOneLine();

 private:
  ui::ManualBrowser* browser() {
    ui::HelpViewer* viewer = services_->helpViewer();
    return viewer ? viewer->browser() : nullptr;
  }

  std::unique_ptr<FrontEndProgram> program_;
  ui::QtWindowServices* services_ = nullptr;
};

void HelpTest::init() {
  program_ = std::make_unique<FrontEndProgram>();
  QVERIFY(program_->start());
  services_ = program_->services.get();
  FrontEndProgram::closeFirstStartDialog();
  manualFolder = QUIB_TEST_MANUAL;
}

void HelpTest::cleanup() {
  manualFolder.clear();
  program_.reset();
  services_ = nullptr;
}

void HelpTest::helpOpensTheViewerAtTheEntry() {
  parseinput(statwin, "/help join", std::nullopt, Mode::Typed);
  QVERIFY(browser());
  QVERIFY(services_->helpViewer()->isVisible());
  QCOMPARE(browser()->source().fileName(), QStringLiteral("commands.html"));
  QCOMPARE(browser()->source().fragment(), QStringLiteral("join"));
  QTRY_VERIFY(browser()->verticalScrollBar()->value() > 0);
  QCOMPARE(topBlock(browser()), QStringLiteral("/join"));
  // Another word moves the same window.
  parseinput(statwin, "/help $nick", std::nullopt, Mode::Typed);
  QCOMPARE(browser()->source().fileName(), QStringLiteral("identifiers.html"));
  QCOMPARE(topBlock(browser()), QStringLiteral("$nick"));
}

void HelpTest::linksStayInsideTheManual() {
  parseinput(statwin, "/help", std::nullopt, Mode::Typed);
  QVERIFY(browser());
  emit browser()->anchorClicked(QUrl(QStringLiteral("events.html#on-kick")));
  QCOMPARE(browser()->source().fileName(), QStringLiteral("events.html"));
  QCOMPARE(topBlock(browser()), QStringLiteral("ON KICK"));
  const QUrl inside = browser()->source();
  for (const QUrl& away : {QUrl(QStringLiteral("https://example.org/")),
                           QUrl(QStringLiteral("../../CMakeLists.txt")),
                           QUrl::fromLocalFile(QStringLiteral("/etc/passwd")),
                           QUrl(QStringLiteral("javascript:alert(1)"))}) {
    emit browser()->anchorClicked(away);
    QCOMPARE(browser()->source(), inside);
  }
  QTextBrowser* plain = browser();
  QVERIFY(!plain->loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("../../CMakeLists.txt")))
               .isValid());
  QVERIFY(!browser()->open(QStringLiteral("/etc/passwd"), {}));
}

void HelpTest::aDialogsHelpOpensItsPageBesideIt() {
  struct Case {
    const char* name;
    std::function<QDialog*()> make;
    int page;  // the tab shown, for a dialog of pages
    QString opened;
  };
  const Case cases[] = {
      {"DCC options", [] { return new ui::DccOptionsDialog(nullptr); }, -1,
       QStringLiteral("dcc.html#dcc-options")},
      {"options, first page", [] { return new ui::OptionsDialog(nullptr); }, 0,
       QStringLiteral("options.html#irc-switches")},
      {"options, URL catcher", [] { return new ui::OptionsDialog(nullptr); }, 7,
       QStringLiteral("options.html#url-catcher")},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QDialog> dialog(c.make());
    if (c.page >= 0) dialog->findChild<QTabWidget*>()->setCurrentIndex(c.page);
    QString byButton, byKey;
    QWidget* owner = nullptr;
    const auto shown = [this] {
      return browser() ? browser()->source().fileName() + "#" + browser()->source().fragment()
                       : QString();
    };
    QTimer::singleShot(50, this, [&] {
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QPushButton* help = buttons ? buttons->button(QDialogButtonBox::Help) : nullptr;
      if (help) help->click();
      byButton = shown();
      if (browser()) {
        owner = services_->helpViewer()->parentWidget();
        browser()->open(QString::fromStdString(manualFolder + "/index.html"), {});
      }
      QTest::keyClick(dialog.get(), Qt::Key_F1);
      byKey = shown();
      dialog->reject();
    });
    dialog->exec();
    QVERIFY2(byButton == c.opened, c.name);
    QVERIFY2(byKey == c.opened, c.name);
    // A window of the dialog's own, so the dialog does not block it.
    QVERIFY2(owner == dialog.get(), c.name);
  }
}

void HelpTest::aMissingManualIsOneLine() {
  manualFolder = program_->home.path("manual");
  const WindowRecord* status = findhwnd(statwin);
  const std::size_t before = status->buffer.size();
  parseinput(statwin, "/help join", std::nullopt, Mode::Typed);
  QVERIFY(!services_->helpViewer());
  // One logical line, however narrow the window wraps it.
  QVERIFY(status->buffer.size() > before);
  const auto first = std::next(status->buffer.begin(), static_cast<long>(before));
  for (auto node = first; node != status->buffer.end(); ++node)
    QCOMPARE(node->lineNo, first->lineNo);
  QVERIFY(first->text.starts_with("* Help: the manual is missing (no index.html in "));
}

}  // namespace quib::test

QTEST_MAIN(quib::test::HelpTest)
#include "help_test.moc"
