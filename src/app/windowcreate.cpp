// Making a window: its record, place, font, menu, controls and first state.
#include <new>

#include "app/log.h"
#include "app/print.h"
#include "app/window.h"
#include "app/windowplace.h"
#include "config/options.h"
#include "util/text.h"

namespace quib {

namespace {

bool opensInFrame(const WindowRecord* rec) {
  switch (rec->kind) {
    case WindowKind::Status: return opt.smdi;
    case WindowKind::Channel: return opt.chmdi;
    case WindowKind::Transfer: return opt.dccmdi;
    case WindowKind::ChannelsList: return opt.clmdi;
    case WindowKind::Finger: return opt.fmdi;
    case WindowKind::UrlList: return opt.umdi;
    case WindowKind::NotifyList: return opt.nmdi;
    case WindowKind::LinksList: return opt.llmdi;
    default: break;
  }
  return rec->className == "fserv" ? opt.fsmdi : opt.qmdi;
}

bool startsMinimized(WindowRecord* rec, int savedState) {
  switch (rec->kind) {
    case WindowKind::Status: return savedState == 1;
    case WindowKind::Transfer: {
      const bool minimized = mindcc || rec->createOption != NewWindow::Normal;
      mindcc = 0;  // one window only
      return minimized;
    }
    case WindowKind::Channel:
      if (chinv.empty() || !equalsIgnoreCase(rec->name, chinv)) return false;
      chinv.clear();
      return true;
    case WindowKind::Query: break;
    default: return false;
  }
  if (rec->createOption == NewWindow::Shown || rec->createOption == NewWindow::OfferedChat) {
    rec->createOption = NewWindow::Normal;
    return false;
  }
  if (rec->className != "chat" && rec->className != "fserv") return opt.iqw;
  if (rec->createOption == NewWindow::Quiet) return true;
  return rec->className == "chat" && opt.das == 1 && opt.accrm == 1;
}

WindowSpec controlsFor(const WindowRecord* rec) {
  WindowSpec form;
  const WindowKind k = rec->kind;
  const bool text = k == WindowKind::Status || k == WindowKind::Channel || k == WindowKind::Query;
  form.className = rec->className;
  form.caption = rec->name;
  form.inFrame = rec->inFrame;
  form.hasInput = text;
  form.multiLineInput = text && opt.mleb && k != WindowKind::Status;
  if (isMessageWindow(rec)) form.inputText = "/msg ";
  form.hasScrollBar =
      text || k == WindowKind::Finger || (k == WindowKind::LinksList && !opt.linksbox);
  if (k == WindowKind::Channel) {
    form.hasNickList = true;
    form.nickListWidth = rec->nickListWidth;
    form.multiSelect = true;
  }
  if (k == WindowKind::ChannelsList || k == WindowKind::UrlList || k == WindowKind::NotifyList ||
      (k == WindowKind::LinksList && opt.linksbox)) {
    form.hasListBox = true;
    form.multiSelect = k == WindowKind::UrlList;
  }
  form.acceptsDrops =
      k == WindowKind::Channel || k == WindowKind::Query || k == WindowKind::NotifyList;
  return form;
}

void rememberSingleInstance(const WindowRecord* rec) {
  switch (rec->kind) {
    case WindowKind::Status: statwin = rec->handle; break;
    case WindowKind::ChannelsList: listwin = rec->handle; break;
    case WindowKind::Finger: fingerwin = rec->handle; break;
    case WindowKind::UrlList: urlwin = rec->handle; break;
    case WindowKind::NotifyList: notifywin = rec->handle; break;
    case WindowKind::LinksList: linkswin = rec->handle; break;
    default: break;
  }
}

bool beepsAtStart(const WindowRecord* rec) {
  if (getbeep(rec->name)) return true;
  if (rec->kind == WindowKind::Channel) return opt.bom;
  return rec->kind == WindowKind::Query && opt.boqm && !startsWithIgnoreCase(rec->name, "Serving ");
}

bool logsAtStart(const WindowRecord* rec) {
  switch (rec->kind) {
    case WindowKind::Channel: return opt.autolc || logging(loggingKey(rec));
    case WindowKind::Query: return opt.autolqc || logging(loggingKey(rec));
    case WindowKind::Status: return logging(loggingKey(rec));
    default: return false;
  }
}

}  // namespace

Hwnd MakeNewWindow(std::string_view name, NewWindow option) {
  WindowRecord* rec = chnew();
  if (!rec) {
    Print(statwin, "*** Error allocating memory for window!", kError);
    return 0;
  }
  rec->setName(name);
  rec->kind = kindForName(rec->name);
  rec->className = classForName(rec->name);
  rec->createOption = option;
  rec->inFrame = opensInFrame(rec);

  LActive = ws().activeChild();
  ShowState show = ShowState::Normal;
  if (LActive && ws().showState(LActive) == ShowState::Maximized) show = ShowState::Maximized;

  Rect area = ws().desktopRect();
  if (rec->inFrame) {
    const Rect client = ws().frameClientRect();
    area = {0, 0, client.width(), client.height()};
  }
  const NewPlacement place = newWindowPlacement(rec, area);
  if (startsMinimized(rec, place.savedState))
    show = ShowState::Minimized;
  else if (rec->kind == WindowKind::Status && place.savedState == 2)
    show = ShowState::Maximized;

  // A font that cannot be made leaves the record's default metrics.
  getfont(rec);
  getfsize(rec, rec->fontName, rec->fontSize);
  getnicklistwidth(rec);

  WindowSpec form = controlsFor(rec);
  form.show = show;
  form.rect = place.rect;
  form.activate = show != ShowState::Minimized && ws().frameActive();
  const Hwnd h = ws().createWindow(form);
  if (!h) {
    chfree(rec);
    Print(statwin, "*** Error opening new window!", kError);
    return 0;
  }
  rec->setHandle(h);
  rememberSingleInstance(rec);
  if (rec->font) ws().setWindowFont(h, rec->font);
  if (!rec->textWidth) rec->textWidth = ws().clientRect(h).width();

  rec->beeping = beepsAtStart(rec);
  rec->onTop = !rec->inFrame && getontop(rec);
  ModifySysMenu(rec);
  if (rec->onTop) ws().setOnTop(h, true);

  if (show == ShowState::Minimized) {
    // A window that opens minimized leaves the focus where it was.
    if (LActive && findhwnd(LActive)) ws().activate(LActive);
  } else {
    CActive = h;
  }
  if (logsAtStart(rec)) logwindow(h, false, false);
  return h;
}

}  // namespace quib
