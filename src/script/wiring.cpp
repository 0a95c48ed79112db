// The interpreter's place in the program.
#include "script/wiring.h"

#include "app/lifecycle.h"
#include "net/connection.h"
#include "script/commands.h"
#include "script/notifylist.h"
#include "script/playqueue.h"
#include "script/timers.h"
#include "script/watchlists.h"

namespace quib {

void wireScript() {
  using lifecycle::Moment;
  lifecycle::subscribe(Moment::SettingsLoaded, loadnotify);
  lifecycle::subscribe(Moment::Connect, [] {
    unbanln.freelines();
    chantimer = 0;
    freetimers();
    clearplayqueue();
    setnotify();
    Notifying = false;
  });
  lifecycle::subscribe(Moment::Tick, [] {
    tickunignore();
    tickchantimer();
    if (connected()) tickunbanln();
  });
  lifecycle::subscribe(Moment::Disconnect, clearplayqueue);
  lifecycle::subscribe(Moment::Shutdown, [] {
    savenotify();
    unignoreall();
    freetimers();
    clearplayqueue();
  });
}

}  // namespace quib
