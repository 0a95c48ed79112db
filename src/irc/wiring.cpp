// The server-line side's place in the program.
#include "irc/wiring.h"

#include "app/hooks.h"
#include "app/lifecycle.h"
#include "irc/addresslist.h"
#include "irc/capabilities.h"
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
  beforeLogon = [] { beginCapabilities(capSettingsForServer()); };
  partChannel = leaveChannel;
  channelClosed = forgetChannel;
  using lifecycle::Moment;
  lifecycle::subscribe(Moment::Connect, [] {
    popln.freelines();
    freeadl();
    resetReplyGrouping();
    resetServerSupport();
    resetCapabilities();
  });
  lifecycle::subscribe(Moment::Disconnect, windowsDisconnected);
  lifecycle::subscribe(Moment::Disconnect, resetCapabilities);
  lifecycle::subscribe(Moment::Tick, [] {
    if (!connected()) return;
    tickopln();
    tickCapabilities();
  });
}

}  // namespace quib
