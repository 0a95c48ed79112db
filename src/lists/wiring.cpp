// The watch lists' place in the program.
#include "lists/wiring.h"

#include "app/hooks.h"
#include "app/lifecycle.h"
#include "irc/hooks.h"
#include "lists/autoop.h"
#include "lists/ignore.h"
#include "lists/urls.h"
#include "lists/urlwindow.h"
#include "net/flood.h"

namespace quib {

void wireLists() {
  catchUrls = [](std::string_view text) { collecturls(text); };
  saveUrlList = [](bool dropMarked) { saveurls(dropMarked); };
  urlWindowCommand = toggleURLwindow;
  urlDoubleClick = urlrowaction;
  urlMenu = urlwindowmenu;

  listhooks::doignore = doignore;
  listhooks::doopnick = doopnick;
  listhooks::doprotectnick = doprotectnick;
  listhooks::bansprotected = bansprotected;
  // Flood protection ignores a host that fills the queue through this list.
  floodignore = [](std::string_view mask, std::string_view kinds, int seconds) {
    arignore(ListEdit::Add, mask, kinds, seconds);
  };

  using lifecycle::Moment;
  lifecycle::subscribe(Moment::SettingsLoaded, [] {
    ignorelistchanged();
    oplistschanged();
  });
  lifecycle::subscribe(Moment::Tick, tickunignore);
  lifecycle::subscribe(Moment::Shutdown, unignoreall);
}

}  // namespace quib
