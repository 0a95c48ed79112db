// The remote side's place in the program.
#include "remote/wiring.h"

#include "app/lifecycle.h"
#include "remote/addressrequests.h"
#include "remote/uwho.h"

namespace quib {

void wireRemote() {
  using lifecycle::Moment;
  lifecycle::subscribe(Moment::Connect, freewi);
  // A lookup still running keeps its collected answers for its box.
  lifecycle::subscribe(Moment::Disconnect, [] {
    if (!InUwho()) clearuwho();
  });
}

}  // namespace quib
