// The orderly end: confirmations, QUIT, closing every window, saving.
#include <fmt/printf.h>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "app/window.h"
#include "app/windowplace.h"
#include "config/lists.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/identd.h"

namespace quib {

namespace {

bool confirmed() {
  if (!InitializedWS &&
      ws().askYesNo("Quib Warning!",
                    "Quib is still trying to initialize Winsock...\rif you quit now this WILL "
                    "cause problems!\r\r     Are you sure you want to quit?") == Answer::No)
    return false;
  if (dccTransfersRunning() &&
      ws().askYesNo("Quib DCC Warning!",
                    "There are DCC transfers in progress!\r\r      Are you sure you want to "
                    "quit?") == Answer::No)
    return false;
  return true;
}

void stopTimers() {
  stopBeeps();
  for (int id :
       {timer::FreshConnect, timer::ConnectRetry, timer::NextAddress, timer::Dde, timer::Playback, timer::Main})
    ws().stopTimer(id);
}

// Closes the windows in list order, the status window last. A window that
// refuses (a running channel listing) goes all the same: its record is freed
// first, and closing a window without a record always succeeds.
void closeAllWindows() {
  while (!szch.empty()) {
    WindowRecord* rec = szch.size() > 1 && szch.front()->kind == WindowKind::Status
                            ? std::next(szch.begin())->get()
                            : szch.front().get();
    const Hwnd h = rec->handle;
    if (h && ChildClose(h)) continue;
    chfree(rec);
    if (h) ChildClose(h);
  }
}

void cleanup() {
  saveini(mainGeometry());
  saveoptions();
  savetext();
  savesetup();
  savedirs();
  // Clicks and waves too, so that a first start leaves a complete file.
  saveclicks();
  savewaves();
  saveUrlList(opt.daqu != 0);
  saveDde();
  lifecycle::announce(lifecycle::Moment::Shutdown);
  saveprofilelists();
  if (aliasesChanged) savealiases();
  if (remoteChanged) saveremote(RemoteList::All);
}

}  // namespace

bool FrameClose(bool ask) {
  if (ShuttingDown) return true;  // a close that arrives while the frame goes
  if (ask && !confirmed()) return false;
  if (Connected && Sock >= 0)
    Sendline(fmt::sprintf("QUIT :%s\n", textValues.quit.empty() ? "Leaving" : textValues.quit), 0);
  stopTimers();
  ws().hideFrame();
  ShuttingDown = true;
  {
    // The windows' geometry and every save land in one rewrite of each file.
    ProfileBatch batch;
    closeAllWindows();
    connectretries = 0;
    werr("");
    iwerr(0);
    cleanup();
  }
  resetWindows();
  ws().destroyFrame();
  ws().quit();
  return true;
}

}  // namespace quib
