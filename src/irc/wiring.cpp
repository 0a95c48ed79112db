// The server-line side's place in the program.
#include "irc/wiring.h"

#include "app/hooks.h"
#include "app/lifecycle.h"
#include "irc/addresslist.h"
#include "irc/channelclose.h"
#include "irc/delayedops.h"
#include "irc/isupport.h"
#include "irc/membership.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "irc/rejoin.h"
#include "net/connection.h"

namespace quib {

void wireIrc() {
  receiveLine = parseline;
  partChannel = leaveChannel;
  channelClosed = forgetChannel;
  using lifecycle::Moment;
  lifecycle::subscribe(Moment::Connect, [] {
    popln.freelines();
    freeadl();
    resetReplyGrouping();
    resetServerSupport();
  });
  lifecycle::subscribe(Moment::Disconnect, windowsDisconnected);
  lifecycle::subscribe(Moment::Tick, [] {
    if (connected()) tickopln();
  });
}

}  // namespace quib
