// The program: the Qt front end carries the logic's window services, and the
// logic starts up, runs in the event loop and shuts down.

#include <QApplication>
#include <QFile>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/help.h"
#include "app/startup.h"
#include "app/windowservices.h"
#include "config/savefailure.h"
#include "subsystems.h"
#include "ui/channeldialog.h"
#include "ui/criteriadialog.h"
#include "ui/dccoptionsdialog.h"
#include "ui/ddebus.h"
#include "ui/folderdialog.h"
#include "ui/helpviewer.h"
#include "ui/onlinetimerdialog.h"
#include "ui/optionsdialog.h"
#include "ui/qtinput.h"
#include "ui/qtnetservices.h"
#include "ui/qtwindowservices.h"
#include "ui/secretservice.h"
#include "ui/setupdialog.h"
#include "ui/signalwatcher.h"
#include "ui/userinfo.h"

int main(int argc, char** argv) {
  // A peer that goes away mid-write must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  QApplication app(argc, argv);
  // The frame hides before it goes; the logic says when the loop ends.
  app.setQuitOnLastWindowClosed(false);

  quib::QtNetServices network;
  quib::ui::QtWindowServices services;
  quib::platform = &services;
  quib::ui::installInput(services);
  quib::ui::installUserInfoDialog();
  quib::ui::installSetupDialog();
  quib::ui::installDccOptionsDialog();
  quib::ui::installOptionsDialogs();
  quib::ui::installCriteriaDialog();
  quib::ui::installFolderDialog();
  quib::ui::installChannelDialog();
  quib::ui::installOnlineTimerDialog();
  quib::ui::installSecretService();
  quib::ui::installDdeBus();
  quib::manualFolder = quib::ui::findManual();

  // A signal, the end of the desktop session, or the loop ending by any other
  // road all run the one shutdown, without questions; after it the frame is
  // gone, so it runs once.
  std::function<void()> shutdown = [&services, &shutdown] {
    if (!services.hasFrame()) return;
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      // A dialog runs its own loop, perhaps for a question of a shutdown
      // under way: it is dismissed, and the shutdown waits for its caller.
      dialog->close();
      QTimer::singleShot(100, &services, [&shutdown] { shutdown(); });
      return;
    }
    quib::FrameClose(false);
  };
  quib::ui::SignalWatcher signalWatcher(shutdown);
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [&shutdown](QSessionManager&) { shutdown(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, shutdown);

  std::vector<std::string> args;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i)
    args.push_back(QFile::encodeName(arguments[i]).toStdString());
  quib::wireSubsystems();
  if (!quib::StartUp(quib::joinArguments(args))) return 1;
  const int status = app.exec();
  quib::AfterLoop();
  // Settings that could not be saved were told on standard error; the
  // status says so to whoever started the program.
  return status != 0 ? status : quib::changesLost() ? 2 : 0;
}
