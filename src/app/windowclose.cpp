// Closing a window: what each kind saves and ends before its record goes.
#include "app/frame.h"
#include "app/hooks.h"
#include "app/window.h"
#include "app/windowplace.h"
#include "config/settings.h"

namespace quib {

namespace {

void closeQuery(Hwnd handle, const WindowRecord* rec) {
  if (isMessageWindow(rec)) {
    savepos(handle, "wmessage");
  } else if (rec->className == "chat") {
    if (endChatSession(handle)) savepos(handle, "wchat");
  } else if (rec->className == "fserv") {
    if (endFileServer(handle)) savepos(handle, "wserv");
  } else {
    savepos(handle, "wquery");
  }
}

}  // namespace

bool closewindow(Hwnd handle) {
  WindowRecord* rec = findhwnd(handle);
  if (!rec) return true;
  switch (rec->kind) {
    case WindowKind::Status:
      // The status window goes last, once the frame is hidden for shutdown.
      if (!ShuttingDown) {
        ws().beep();
        return false;
      }
      statwin = 0;
      break;
    case WindowKind::ChannelsList:
      if (!channelListClosing()) {
        ws().beep();
        return false;
      }
      savepos(handle, geometryKey(rec));
      listwin = 0;
      break;
    case WindowKind::NotifyList:
      savepos(handle, geometryKey(rec));
      notifywin = 0;
      break;
    case WindowKind::LinksList:
      savepos(handle, geometryKey(rec));
      linkswin = 0;
      break;
    case WindowKind::UrlList:
      savepos(handle, geometryKey(rec));
      saveUrlList(false);
      urlwin = 0;
      break;
    case WindowKind::Channel: {
      partChannel(rec);
      // The PART handling may already have closed the window.
      if (!isch(rec)) return true;
      Placement own;
      if (!getpos(rec->name, &own)) savepos(handle, geometryKey(rec));
      break;
    }
    case WindowKind::Query: closeQuery(handle, rec); break;
    case WindowKind::Transfer:
      if (rec->className == "get" ? endGet(handle) : endSend(handle))
        savepos(handle, geometryKey(rec));
      break;
    case WindowKind::Finger:
      savepos(handle, geometryKey(rec));
      endFingerQuery();
      fingerwin = 0;
      break;
    case WindowKind::Unset: break;
  }
  chfree(rec);
  return true;
}

}  // namespace quib
