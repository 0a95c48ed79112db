#include "support/resetprogram.h"

#include "app/frame.h"
#include "app/print.h"
#include "app/recentnicks.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/transfer.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "net/connection.h"
#include "net/linebuffer.h"
#include "script/clientstate.h"
#include "lists/notify.h"

namespace quib::test {

void resetProgram() {
  // Sessions first: closing them may still print to their windows.
  resetChats();
  resetGets();
  resetSends();
  resetWindows();
  resetFrame();
  resetConnection();
  resetPrinting();
  resetProfiles();
  resetSettings();
  resetClientState();
  resetNotify();
  resetNickLists();
  resetReplyGrouping();
  resetLineBuffer();
  freeadl();
  nickln.freelines();
  opt = Options{};
}

}  // namespace quib::test
