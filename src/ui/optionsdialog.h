#pragma once
// The options dialog "Quib Options" on its twelve pages, and the window
// placement dialog "Quib Windows". What they show and store is the logic's
// (script/optionsform.h); these are only the dialogs. The dialog edits a
// form of its own, so Cancel leaves every setting and file as it was.

#include <QDialog>
#include <array>
#include <map>
#include <string>

#include "script/optionsform.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace quib::ui {

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit OptionsDialog(QWidget* parent);

 protected:
  void accept() override;
  void reject() override;

 private:
  QWidget* switchesPage();
  QWidget* notifyPage();
  QWidget* controlPage();
  QWidget* clicksPage();
  QWidget* beepsPage();
  QWidget* dropsPage();
  QWidget* soundsPage();
  QWidget* urlPage();
  QWidget* performPage();
  QWidget* loggingPage();
  QWidget* serversPage();
  QWidget* extrasPage();
  QCheckBox* switchBox(const char* name);

  // The shown sub-lists of the Control, Event Beeps and Drag-Drop pages go
  // into the form before another is shown, and before OK.
  void storeControl();
  void showControl(int which);
  void storeSound();
  void showSound(int which);
  void storeDrops();
  void showDrops(int which);

  void fillNotify();
  void notifyChosen();
  void notifyTyped();
  void notifyAdd();
  void notifyDelete();
  void fillLogs();
  void viewLog();
  void deleteLogs();
  void checkLogButtons();
  QString chooseFile(const QString& title, const QString& start, const QString& pattern);

  OptionsForm form_;
  QTabWidget* pages_;
  std::map<std::string, QCheckBox*> switches_;
  // IRC Switches: IRCv3
  QCheckBox* caps_;
  QButtonGroup* saslFailure_;
  // Notify List
  QListWidget* notifyList_;
  QLineEdit *notifyNick_, *notifyNote_, *notifyWave_;
  QCheckBox* notifyWhois_;
  QPushButton *notifyAdd_, *notifyDelete_;
  std::string notifyFolder_;  // the wave's folder, beside the field
  // Control
  QButtonGroup* controlChoice_;
  QCheckBox* controlActive_;
  QPlainTextEdit* controlLines_;
  int controlShown_ = 0;
  // Double-Click
  std::array<QLineEdit*, 4> clicks_{};
  // Event Beeps
  QLineEdit *times_, *delay_;
  QButtonGroup *soundChoice_, *soundAction_;
  QLineEdit* soundWave_;
  QPushButton *soundBrowse_, *soundPlay_;
  int soundShown_ = 0;
  // Drag-Drop
  QButtonGroup* dropChoice_;
  QPlainTextEdit* dropLines_;
  int dropShown_ = 0;
  // Sound Requests, URL Catcher
  QLineEdit* waveFolder_;
  QButtonGroup *sendTopic_, *viewOnClick_;
  QLineEdit* browser_;
  // Perform
  QLineEdit *words_, *fingerReply_, *quitMessage_;
  QPlainTextEdit* perform_;
  // Logging
  QListWidget* logs_;
  QLineEdit* logFolder_;
  QPushButton *logView_, *logDelete_;
  // Servers
  QCheckBox *dde_, *fingerServer_;
  QLineEdit *ddeName_, *ddeDelay_, *fingerFile_;
  // Extras
  QLineEdit *tipDelay_, *separator_, *prefix_, *scrollback_, *title_;
};

class PlacementDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PlacementDialog(QWidget* parent);

 protected:
  void accept() override;

 private:
  std::array<QCheckBox*, 10> boxes_{};
};

// A text file shown read-only in a window of its own, never handed to
// another program.
void showTextFile(QWidget* parent, const QString& path);

// Makes Options and MDI Options open the dialogs.
void installOptionsDialogs();

}  // namespace quib::ui
