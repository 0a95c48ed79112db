// Start-up in its fixed order, and what runs after the message loop.
#include "app/startup.h"

#include <fmt/printf.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/loadini.h"
#include "config/options.h"
#include "config/programfolder.h"
#include "config/savefailure.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"

namespace quib {

namespace {

// What was to be told before the status window opened (failed saves of
// lists moved while the settings load, faults of the lists read), told as
// soon as it has.
std::vector<std::string> untold;

void reportFailedSave(const std::string& text) {
  tellStatus(text);
}

void InitializeAll(std::string_view commandLine) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  Is95 = true;
  IsServer = false;
  joinstr.clear();
  szPATH = GetPathh();
  szINI = szPATH + "quib.ini";
  ProcessCmdLine(commandLine);
  szINI = makeszini(szINI);
  ebX = 2;
  lastkp = oltimer = std::time(nullptr);
}

// The frame where it was left; the first time centred, five sixths of the
// desktop wide and three quarters high.
Rect frameRectangle(ShowState* state) {
  Placement p;
  getpos("main", &p);
  *state = p.state == 2 ? ShowState::Maximized
           : p.state == 1 ? ShowState::Minimized
                          : ShowState::Normal;
  if (p.left || p.width || p.top || p.height)
    return {p.left, p.top, p.left + p.width, p.top + p.height};
  const Rect d = ws().desktopRect();
  const int width = d.width() / 2 + d.width() / 3;
  const int height = d.height() / 2 + d.height() / 4;
  const int left = d.left + (d.width() - width) / 2;
  const int top = d.top + (d.height() - height) / 2;
  return {left, top, left + width, top + height};
}

bool InitializeInstance() {
  ShowState state = ShowState::Normal;
  const Rect rect = frameRectangle(&state);
  if (!ws().createFrame(rect, state)) return false;
  DoButtonBar();
  ws().startTimer(timer::Main, 1000);
  setcolors();
  return MakeNewWindow(kStatusName) != 0;
}

// A server named on the command line counts even while [Quib] host is empty:
// it becomes the current server, which the connect requires.
bool serverKnown() {
  if (serverFromCommandLine && !szCHN.empty() && szCHN[0] != ':') {
    if (szHostName.empty()) extractserv(szCHN);
    return true;
  }
  return !szHostName.empty() && Port != 0;
}

void RunInitialRoutines() {
  if (opt.cosu || IsServer) {
    if (!szUser.empty() && !szEmail.empty() && !szNickName[0].empty() && serverKnown()) {
      ws().postCommand(cmd::Connect);
    } else {
      // The identity or the server is missing: the setup dialog asks for it.
      ws().beep();
      ws().postCommand(cmd::Setup);
      return;
    }
  }
  if (opt.pusd) ws().postCommand(cmd::Setup);
}

}  // namespace

bool StartUp(std::string_view commandLine) {
  InitializeAll(commandLine);
  untold.clear();
  setSaveFailureReport(reportFailedSave);
  loadini();
  lifecycle::announce(lifecycle::Moment::SettingsLoaded);
  setHighlightWords(textValues.highlight);
  setSeparator(textValues.linesep);
  if (!InitializeInstance()) return false;
  ws().setFrameCaption(textValues.aptitle.empty() ? std::string(kAppName)
                                            : fmt::sprintf("%s %s", kAppName, textValues.aptitle));
  ws().setMenuChecked(cmd::StripCodes, opt.nocodes != 0);
  updateConnectMenu();
  ws().setMenuEnabled(cmd::Connect, false);
  if (!WinsockStartup()) return false;
  ws().setMenuEnabled(cmd::Connect, true);
  Print(statwin, fmt::sprintf("%s      ", kVersion), kInfo);
  for (const std::string& failure : untold) Print(statwin, failure, kError);
  untold.clear();
  if (identserver) ws().postMessage(wm::IdentStart, 0, 0);
  if (opt.fident) ws().postMessage(wm::FingerdStart, 0, 0);
  RunInitialRoutines();
  return true;
}

void AfterLoop() { InitializedWS = false; }

void tellStatus(const std::string& text) {
  if (findhwnd(statwin))
    Print(statwin, text, kError);
  else if (!ShuttingDown)
    untold.push_back(text);
}

}  // namespace quib
