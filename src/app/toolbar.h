#pragma once
// The tool bar: 35 slots of picture buttons along the top of the frame, each
// sending a menu command, some enabled only while connected and four
// changing their picture with a state; and the hints shown when the pointer
// rests on a button. The front end draws the bar from this table and asks
// here for the hint texts. Main thread only.

#include <array>
#include <string>

namespace quib {

inline constexpr int kToolbarSlots = 35;
// A slot's button sends this number plus its slot; IsToolbar turns it into
// the menu command.
inline constexpr int kToolbarBase = 1125;
inline constexpr int kJokeSlot = 34;

struct ToolbarSlot {
  int image = 0;  // the picture shown (a separator: its width)
  int command = 0;  // the menu command; 0 for separators and hidden slots
  bool enabled = true;
  bool hidden = false;
  bool separator = false;
};

// hwndTB's table; filled by DoButtonBar.
extern std::array<ToolbarSlot, kToolbarSlots> tbButton;
// Where a dialog opened from the bar goes: 0 centred, 1 under the bar, 2
// under the bar and further right. The dialog clears it.
extern int fpopped;
// The position in the joke series.
extern int sillytip;

// Fills the table as at start (connection buttons off) and takes the remote
// picture; the bar is shown when the tool bar option is on.
void DoButtonBar();
// Command kToolbarBase + slot: posts the slot's menu command and answers
// true; any other number answers false. The list button beeps while a
// listing runs.
bool IsToolbar(int command);

// Button states (each redraws only its button).
void SetConnect(bool connecting);  // connect off and disconnect on, or the reverse
void SetOnline(bool on);           // the buttons that need a server
void SetList(bool on);             // list channels, off while a listing runs
void SetRemote(bool redraw);       // the remote picture from the listening switches
void SetFinger(bool running);
void SetNotify(bool news);
void SetURL(bool news);

// The hint of a slot ("Where am I?" for a place without a button); a joke
// gives the next of the series instead and moves it on.
std::string toolbarhint(int slot, bool joke);

// Back to the table of a fresh start (tests).
void resetToolbar();

}  // namespace quib
