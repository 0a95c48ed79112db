// The auxiliary services' place in the program.
#include "services/wiring.h"

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "services/dde.h"
#include "services/finger.h"
#include "services/fingerd.h"

namespace quib {

void wireServices() {
  saveDde = savedde;
  tickDde = sendnextDDEcommand;
  // The service starts once the status window can tell how that went.
  handleFrameMessage(wm::DdeStart, [](int, std::intptr_t, std::intptr_t) { loaddde(); });
  handleFrameMessage(wm::DdeSelfPoke, [](int, std::intptr_t, std::intptr_t) { runSelfPokes(); });
  lifecycle::subscribe(lifecycle::Moment::SettingsLoaded, [] {
    CheckBrowserName();
    ws().postMessage(wm::DdeStart, 0, 0);
  });
  endFingerQuery = stopFingerQuery;
  handleCommand(cmd::Finger, FingerCommand);
  for (int message : {wm::FingerConnected, wm::FingerSend, wm::FingerReceive})
    handleFrameMessage(message, FingerMessage);
  for (int message : {wm::FingerdStart, wm::FingerdAccept, wm::FingerdRead, wm::FingerdWrite})
    handleFrameMessage(message, FingerdMessage);
  lifecycle::subscribe(lifecycle::Moment::Tick, [] {
    tickFinger();
    tickFingerd();
  });
  lifecycle::subscribe(lifecycle::Moment::Shutdown, [] {
    CleanupDDE();
    stopFingerQuery();
    fiwerr(0);
  });
}

}  // namespace quib
