// The frame: menu commands, private messages and timers.
#include "app/frame.h"

#include <fmt/printf.h>

#include <map>
#include <utility>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/help.h"
#include "app/hooks.h"
#include "app/onlinetimer.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/options.h"
#include "config/saveini.h"
#include "net/connection.h"
#include "net/connectrace.h"
#include "net/identd.h"
#include "net/setup.h"
#include "net/socks.h"

namespace quib {

bool IsServer = false;
std::string joinstr;
bool InitializedWS = false;
long long lastkp = 0;
long long oltimer = 0;
bool FirstMOTD = false;
bool ShuttingDown = false;

namespace {

WindowRecord* activeRecord() { return findhwnd(ws().activeChild()); }

// Text windows scroll their text; the list windows' selection moves with the
// list windows themselves.
void scrollActive(Scroll how) {
  WindowRecord* rec = activeRecord();
  if (!rec) return;
  switch (rec->kind) {
    case WindowKind::ChannelsList:
    case WindowKind::NotifyList:
    case WindowKind::UrlList: return;
    case WindowKind::LinksList:
      if (opt.linksbox) return;
      break;
    default: break;
  }
  scrollWindow(rec, how);
}

void fontForActive(int, std::intptr_t, std::intptr_t) {
  if (const WindowRecord* rec = activeRecord()) showfonts(rec->handle);
}

// Frame messages by number. Owners above the frame (DCC, finger, the
// channel dialog, DNS lookups) register theirs with handleFrameMessage.
constexpr std::pair<int, void (*)(int, std::intptr_t, std::intptr_t)> kFrameMessages[] = {
    {wm::FontDialog, fontForActive},
    {wm::BeginResolve, ConnectionMessage},
    {wm::LocalHostResolved, ConnectionMessage},
    {wm::ServerResolved, ConnectionMessage},
    {wm::ServerConnected, ConnectionMessage},
    {wm::ServerSocket, ConnectionMessage},
    {wm::IdentStart, IdentMessage},
    {wm::IdentAccept, IdentMessage},
    {wm::IdentRead, IdentMessage},
    {wm::IdentWrite, IdentMessage},
    {wm::SocksResolved, SocksMessage},
    {wm::SocksReplied, SocksMessage},
};

// What the subsystems above the frame registered.
std::map<int, CommandRunner> commandRunners;
std::map<int, FrameHandler> frameHandlers;
std::map<int, ChildHandler> childHandlers;

}  // namespace

void resetFrame() {
  IsServer = false;
  joinstr.clear();
  InitializedWS = false;
  lastkp = oltimer = 0;
  FirstMOTD = false;
  ShuttingDown = false;
  resetBeeps();
}

void menuCannotAct(std::string_view item, std::string_view why) {
  Pp(statwin, fmt::sprintf("* %s: %s", item, why), kFeedback);
}

void updateConnectMenu() {
  ws().setMenuText(cmd::Connect,
                   Connected ? "Dis&connect" : Connecting ? "&Cancel Connect" : "&Connect");
}

void CommandHandler(int command) {
  if (IsSystemMenu(ws().activeChild(), command) || IsToolbar(command)) return;
  const Hwnd active = ws().activeChild();
  switch (command) {
    case cmd::Connect: ConnectCommand(); break;
    case cmd::Setup: showSetupDialog(); break;
    case cmd::Timer: showOnlineTimerDialog(); break;
    case cmd::Exit: FrameClose(true); break;
    case cmd::Font:
      if (findhwnd(active))
        showfonts(active);
      else
        menuCannotAct("Font", "no window is open to change");
      break;
    case cmd::Tile: ws().tileWindows(ws().shiftHeld()); break;
    case cmd::Cascade: ws().cascadeWindows(); break;
    case cmd::ArrangeIcons: ws().arrangeIcons(); break;
    case cmd::About: ws().showAbout(); break;
    case cmd::HelpContents: showHelpContents(statwin); break;
    case cmd::StripCodes:
      setCodesStripped(!opt.nocodes);
      saveoptions();
      break;
    case cmd::UrlWindow: urlWindowCommand(); break;
    case cmd::DccSend:
    case cmd::DccChat:
    case cmd::DccOptions: dccMenu(command); break;
    case cmd::Paste: pasteIntoInput(); break;
    case cmd::PageUp: scrollActive(Scroll::PageUp); break;
    case cmd::PageDown: scrollActive(Scroll::PageDown); break;
    case cmd::LineUp: scrollActive(Scroll::LineUp); break;
    case cmd::LineDown: scrollActive(Scroll::LineDown); break;
    case cmd::Top: scrollActive(Scroll::Top); break;
    case cmd::Bottom: scrollActive(Scroll::Bottom); break;
    case cmd::Escape:
      if (opt.ekmw && findhwnd(active)) ws().show(active, ShowState::Minimized, false);
      break;
    case cmd::HistoryUp:
    case cmd::HistoryDown:
      if (findhwnd(active))
        inputHistory(active, command == cmd::HistoryUp);
      else
        ws().beep();
      break;
    case cmd::TabNick:
      if (findhwnd(active))
        nextMessageNick(active);
      else
        ws().beep();
      break;
    default:
      if (const auto it = commandRunners.find(command); it != commandRunners.end())
        it->second();
      else if (command >= cmd::kFirstPopupCommand)
        popupCommand(active, command);
      break;
  }
}

void handleCommand(int command, CommandRunner runner) { commandRunners[command] = runner; }

void FrameMessage(int message, std::intptr_t a, std::intptr_t b) {
  for (const auto& [number, run] : kFrameMessages)
    if (number == message) run(message, a, b);
  if (const auto it = frameHandlers.find(message); it != frameHandlers.end())
    it->second(message, a, b);
}

void handleFrameMessage(int message, FrameHandler handler) { frameHandlers[message] = handler; }

void handleChildMessage(int message, ChildHandler handler) { childHandlers[message] = handler; }

void ChildMessage(Hwnd window, int message, std::intptr_t a, std::intptr_t b) {
  if (const auto it = childHandlers.find(message); it != childHandlers.end())
    it->second(window, message, a, b);
}

void FrameTimer(int id) {
  switch (id) {
    case timer::Main: ProcessMainTimer(); break;
    case timer::Beep: beepTick(); break;
    case timer::Playback: tickPlayback(); break;
    case timer::Dde: tickDde(); break;
    // Each connect timer fires once: DoInitConnect stops both.
    case timer::FreshConnect: DoInitConnect(1); break;
    case timer::ConnectRetry: DoInitConnect(0); break;
    case timer::NextAddress: connectRaceTimer(); break;
    default: break;
  }
}

void FrameActivated(bool active) { Active = active ? 1 : 0; }

}  // namespace quib
