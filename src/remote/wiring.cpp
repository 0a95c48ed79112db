// The remote side's place in the program.
#include "remote/wiring.h"

#include <cstdint>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "app/hooks.h"
#include "irc/hooks.h"
#include "remote/addressrequests.h"
#include "remote/convert.h"
#include "remote/ctcp.h"
#include "remote/definitioncheck.h"
#include "remote/definitions.h"
#include "remote/dispatch.h"
#include "remote/popups.h"
#include "remote/uwho.h"

namespace quib {

void wireRemote() {
  remotehooks::performevent = performevent;
  remotehooks::doctcp = doctcp;
  remotehooks::checkwhois = checkwhois;
  remotehooks::uwhoReply = uwhoReply;
  remotehooks::uwhoReplyBox = uwhoReplyBox;
  handleCommand(cmd::Remote, showRemoteEditor);
  handleCommand(cmd::Popups, showPopupEditor);
  showPopupMenu = popupRightClick;
  popupCommand = ProcessPopupMenu;
  handleFrameMessage(wm::AddressResults, [](int, std::intptr_t, std::intptr_t) { showuwho(); });
  using lifecycle::Moment;
  // Start-up has read the lists: a definition that can never fire is told.
  // Old definitions are converted before the lists are checked.
  lifecycle::subscribe(Moment::SettingsLoaded, checkformat);
  lifecycle::subscribe(Moment::SettingsLoaded, [] { reportdefinitionfaults(RemoteList::All); });
  lifecycle::subscribe(Moment::SettingsLoaded, dopopups);
  lifecycle::subscribe(Moment::Connect, freewi);
  // A lookup still running keeps its collected answers for its box.
  lifecycle::subscribe(Moment::Disconnect, [] {
    if (!InUwho()) clearuwho();
  });
}

}  // namespace quib
