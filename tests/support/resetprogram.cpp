#include "support/resetprogram.h"

#include "app/beeps.h"
#include "app/find.h"
#include "app/frame.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/recentnicks.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/savefailure.h"
#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/transfer.h"
#include "irc/addresslist.h"
#include "irc/capabilities.h"
#include "irc/isupport.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "lists/notify.h"
#include "lists/wiring.h"
#include "net/connection.h"
#include "net/linebuffer.h"
#include "net/socks.h"
#include "remote/addressrequests.h"
#include "remote/uwho.h"
#include "script/clientstate.h"
#include "script/commands.h"
#include "script/playqueue.h"
#include "script/timers.h"
#include "services/finger.h"
#include "util/channelname.h"

namespace quib::test {

void resetProgram() {
  // Sessions first: closing them may still print to their windows.
  resetChats();
  resetGets();
  resetSends();
  resetWindows();
  resetFrame();
  resetToolbar();
  resetConnection();
  resetPrinting();
  resetProfiles();
  resetSettings();
  resetClientState();
  resetNotify();
  resetChannelTools();
  resetNickLists();
  resetReplyGrouping();
  resetLineBuffer();
  freeadl();
  nickln.freelines();
  resetServerSupport();
  resetChannelTypes();
  resetCapabilities();
  dodebuglogging = false;
  resetSocks();
  resetCommands();
  freetimers();
  clearplayqueue();
  freewi();
  clearuwho();
  resetFinger();
  clearFound();
  resetBeeps();
  resetSaveFailures();
  opt = Options{};
}

}  // namespace quib::test
