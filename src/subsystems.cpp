#include "subsystems.h"

#include "app/lifecycle.h"
#include "dcc/wiring.h"
#include "irc/wiring.h"
#include "lists/wiring.h"
#include "remote/wiring.h"
#include "script/wiring.h"
#include "services/wiring.h"

namespace quib {

// Lower layers first: at each moment they run before those that build on
// them.
void wireSubsystems() {
  lifecycle::clearSubscribers();
  wireIrc();
  wireScript();
  wireRemote();
  wireDcc();
  wireLists();
  wireServices();
}

}  // namespace quib
