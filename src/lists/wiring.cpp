// The watch lists' place in the program.
#include "lists/wiring.h"

#include "app/hooks.h"
#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "irc/hooks.h"
#include "irc/numerics.h"
#include "lists/autoop.h"
#include "lists/channelcriteria.h"
#include "lists/channeldialog.h"
#include "lists/channellist.h"
#include "lists/channelsfolder.h"
#include "lists/dnslookup.h"
#include "lists/ignore.h"
#include "lists/links.h"
#include "lists/notify.h"
#include "lists/notifywindow.h"
#include "lists/urls.h"
#include "lists/urlwindow.h"
#include "net/connection.h"
#include "net/flood.h"

namespace quib {

void wireLists() {
  catchUrls = [](std::string_view text) { collecturls(text); };
  saveUrlList = [](bool dropMarked) { saveurls(dropMarked); };
  urlWindowCommand = toggleURLwindow;
  urlDoubleClick = urlrowaction;
  urlMenu = urlwindowmenu;

  notifyMenu = notifywindowmenu;
  handleCommand(cmd::NotifyWindow, toggleNotifywindow);
  listhooks::checknotify = [](int online, std::string_view nick) {
    return checknotify(online != 0, nick);
  };
  listhooks::notifyPollReply = notifyPollReply;
  listhooks::checkison = checkison;
  listhooks::sendnotify = sendnotify;
  listhooks::doignore = doignore;
  listhooks::doopnick = doopnick;
  listhooks::doprotectnick = doprotectnick;
  listhooks::bansprotected = bansprotected;
  // Flood protection ignores a host that fills the queue through this list.
  floodignore = [](std::string_view mask, std::string_view kinds, int seconds) {
    arignore(ListEdit::Add, mask, kinds, seconds);
  };

  listhooks::ResetListWindow = ResetListWindow;
  listhooks::addlistentry = addlistentry;
  listhooks::endlisting = endlisting;
  listhooks::printlinks = printlinks;
  listhooks::collectban = collectban;
  listhooks::endbanlist = endbanlist;
  channelListClosing = channellistclosing;
  channelListMenu = channellistmenu;
  linksMenu = linksmenu;
  // The folder only while connected; the criteria not while a listing
  // arrives, and away from the list window only while connected.
  handleCommand(cmd::Join, [] {
    if (!connected() || folderOpen()) return ws().beep();
    showFolderDialog();
  });
  handleCommand(cmd::ListParams, [] {
    const bool fromList = listwin && ws().activeChild() == listwin;
    if (InListing || (!fromList && !connected())) return ws().beep();
    showCriteriaDialog(!fromList);
  });
  handleFrameMessage(wm::DnsDone,
                     [](int, std::intptr_t a, std::intptr_t b) { DoResolvedD(a, b); });
  handleFrameMessage(wm::ChannelDialog,
                     [](int, std::intptr_t, std::intptr_t) { showchanlist(); });

  using lifecycle::Moment;
  lifecycle::subscribe(Moment::SettingsLoaded, loadcparms);
  lifecycle::subscribe(Moment::Disconnect, closeFolderDialog);
  lifecycle::subscribe(Moment::Connect, forgetAddressWait);
  lifecycle::subscribe(Moment::SettingsLoaded, [] {
    loadnotify();
    ignorelistchanged();
    oplistschanged();
  });
  // A new connection forgets who was on, and any poll the last one left.
  lifecycle::subscribe(Moment::Connect, [] {
    setnotify();
    Notifying = false;
    notifiessent = nsecs = 0;
  });
  lifecycle::subscribe(Moment::Tick, [] {
    tickunignore();
    if (connected()) ticknotify();
  });
  lifecycle::subscribe(Moment::Shutdown, [] {
    savenotify();
    unignoreall();
  });
}

void resetChannelTools() {
  resetChannelCriteria();
  resetChannelList();
  resetLinks();
  resetDns();
}

}  // namespace quib
