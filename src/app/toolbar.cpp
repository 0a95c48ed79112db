// The tool bar's table, states and hints.
#include "app/toolbar.h"

#include <fmt/printf.h>

#include "app/framenumbers.h"
#include "app/windowservices.h"
#include "config/options.h"
#include "config/settings.h"

namespace quib {

std::array<ToolbarSlot, kToolbarSlots> tbButton;
int fpopped = 0;
int sillytip = 0;

namespace {

constexpr int kSeparator = -1, kHidden = -2;

struct SlotDef {
  int command;  // kSeparator, kHidden or the menu command
  bool enabled;
  const char* hint;
};

constexpr SlotDef kSlots[kToolbarSlots] = {
    {cmd::Connect, true, "Connect to IRC server"},
    {cmd::Connect, false, "Disconnect from IRC server"},
    {kSeparator, false, nullptr},
    {cmd::Setup, true, "Setup information"},
    {cmd::Options, true, "General options"},
    {kSeparator, false, nullptr},
    {cmd::Join, false, "Channels folder"},
    {cmd::ListParams, false, "List channels"},
    {kSeparator, false, nullptr},
    {cmd::Aliases, true, "Alias definitions"},
    {cmd::Popups, true, "Popup menus"},
    {cmd::Remote, true, "Remote control"},
    {kHidden, false, nullptr},
    {kHidden, false, nullptr},
    {kHidden, false, nullptr},
    {kSeparator, false, nullptr},
    {cmd::Finger, true, "Finger an address"},
    {kHidden, false, nullptr},
    {cmd::Timer, true, "Online timer"},
    {kSeparator, false, nullptr},
    {cmd::DccSend, false, "DCC Send a file to someone"},
    {cmd::DccChat, false, "DCC Chat with someone"},
    {cmd::DccOptions, true, "DCC Options"},
    {kSeparator, false, nullptr},
    {cmd::NotifyWindow, false, "Notify List"},
    {kHidden, false, nullptr},
    {cmd::UrlWindow, true, "URL List"},
    {kHidden, false, nullptr},
    {kSeparator, false, nullptr},
    {cmd::Tile, true, "Tile windows"},
    {cmd::Cascade, true, "Cascade windows"},
    {cmd::ArrangeIcons, true, "Arrange icons"},
    {kSeparator, false, nullptr},
    {cmd::HelpContents, true, "Help!"},
    {cmd::About, true, "About Quib"},
};

constexpr const char* kJokes[] = {
    "ouch!", "Eek!", "yikes!", "erk!", "moo!", "aaah...", "choo!", "slapslapslap!", "bzzzzt!",
    "It's life Jim...", "but not as we know it", "Ni!", "ack!", ":P~~~", "BaDOOM!", "meepmeep!",
    "With a rubber duck...", "one's never alone", "Positive karma!", "oink!", "hi MOM!",
    "ol\xc3\xa9!", "MU", "hoohaa!", "Whatever you do...", "DON'T PANIC!", "grrrrr...",
    nullptr,  // the greeting, with the nick
    ":)", "INCOMING TROUT!", "scared ya, huh?", "That's all folks!", "Enjoy the ride :)"};
constexpr int kJokeCount = sizeof(kJokes) / sizeof(kJokes[0]);

constexpr int kSeparatorWidth = 7;
constexpr int kOnlineSlots[] = {6, 7, 20, 21, 24};
bool listing = false;  // a channel listing runs: the list button waits

void enable(int slot, bool on) {
  ToolbarSlot& s = tbButton[slot];
  if (s.enabled == on) return;
  s.enabled = on;
  ws().setToolbarButton(slot, s.image, s.enabled);
}

void picture(int slot, int image) {
  ToolbarSlot& s = tbButton[slot];
  if (s.image == image) return;
  s.image = image;
  ws().setToolbarButton(slot, s.image, s.enabled);
}

}  // namespace

void resetToolbar() {
  for (int i = 0; i < kToolbarSlots; ++i) {
    const SlotDef& d = kSlots[i];
    ToolbarSlot& s = tbButton[i];
    s.separator = d.command == kSeparator;
    s.hidden = d.command == kHidden;
    s.command = d.command > 0 ? d.command : 0;
    s.image = s.separator ? kSeparatorWidth : i;
    s.enabled = d.enabled;
  }
  fpopped = 0;
  sillytip = 0;
  listing = false;
}

void DoButtonBar() {
  resetToolbar();
  SetRemote(false);
  ws().showToolbar(opt.tbar != 0);
}

bool IsToolbar(int command) {
  const int slot = command - kToolbarBase;
  if (slot < 0 || slot >= kToolbarSlots) return false;
  const ToolbarSlot& s = tbButton[slot];
  if (!s.command || !s.enabled) return true;
  if (s.command == cmd::ListParams && listing) {
    ws().beep();
    return true;
  }
  switch (s.command) {
    case cmd::Join:
    case cmd::ListParams:
    case cmd::Timer: fpopped = 1; break;
    case cmd::Finger:
    case cmd::DccSend:
    case cmd::DccChat: fpopped = 2; break;
    default: break;
  }
  ws().postCommand(s.command);
  return true;
}

void SetConnect(bool connecting) {
  enable(0, !connecting);
  enable(1, connecting);
}

void SetOnline(bool on) {
  for (int slot : kOnlineSlots) enable(slot, on && !(slot == 7 && listing));
}

void SetList(bool on) {
  listing = !on;
  enable(7, on && tbButton[6].enabled);
}

void SetRemote(bool) {
  const int image = opt.lfe && opt.lfc ? 12 : opt.lfe ? 13 : opt.lfc ? 14 : 11;
  picture(11, image);
}

void SetFinger(bool running) { picture(16, running ? 17 : 16); }

void SetNotify(bool news) { picture(24, news ? 25 : 24); }

void SetURL(bool news) { picture(26, news ? 27 : 26); }

std::string toolbarhint(int slot, bool joke) {
  if (joke && slot == kJokeSlot) {
    if (sillytip >= kJokeCount) {
      sillytip = 0;
      return "woowoo!";
    }
    const char* line = kJokes[sillytip++];
    if (line) return line;
    const std::string& nick = szNickName[0];
    return fmt::sprintf("Greetings %s!", nick.empty() ? std::string("User") : nick);
  }
  if (slot < 0 || slot >= kToolbarSlots || !kSlots[slot].hint) return "Where am I?";
  if (slot == 16 && tbButton[16].image == 17) return "Cancel Finger";
  return kSlots[slot].hint;
}

}  // namespace quib
