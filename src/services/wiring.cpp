// The auxiliary services' place in the program.
#include "services/wiring.h"

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "services/finger.h"
#include "services/fingerd.h"

namespace quib {

void wireServices() {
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
    stopFingerQuery();
    fiwerr(0);
  });
}

}  // namespace quib
