#pragma once
// The input line of the status, channel and query windows: sending what was
// typed, each window's history, the Tab fill with recent message senders,
// paste, and the keys the client takes before the input line sees them (the
// function keys run their aliases). Main thread only.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/window.h"
#include "app/windowservices.h"

namespace quib {

// Characters an input line holds; what the client puts there is cut to this.
inline constexpr std::size_t kInputMax = 600;
// A single line longer than this beeps as a warning while it is typed.
inline constexpr std::size_t kInputWarn = 570;
// Each sent line is cut to this.
inline constexpr std::size_t kSentLineMax = 650;
// Distinct lines a window's history keeps.
inline constexpr std::size_t kHistoryMax = 30;

// The first line of the text last sent from any input line ("/!" recalls it).
extern std::string lastline;

// Sends text, what the window's input line held, line by line to the
// evaluator, and empties the input line: mode Literal while Control is held,
// else Typed. keyed: Enter was pressed, so an empty line beeps. Answers 1 when something was done with the text.
// The platform leaves Enter inside a multi-line input line to the field.
int ProcessEditbox(Hwnd window, const std::string& text, bool keyed);

// The input line changed by the user's hand (typing, a paste). When it now
// holds several lines they are sent at once; in a multi-line input line
// (outside the status window) only when the line holding the caret is empty,
// since a blank line ends the message. A single line over kInputWarn beeps.
void EditboxChanged(Hwnd window, bool caretLineEmpty);

// History: add a sent line; show the previous or next one in the input line.
void addtolbuf(WindowRecord* rec, std::string_view line);
void showprevbuf(WindowRecord* rec);
void shownextbuf(WindowRecord* rec);

// Tab (command 135). On an empty line, or one that is only "/msg nick ":
// "/msg nick " with the next older recent sender, then an empty line ("/msg "
// in the Message Window); a beep when there is none. A line with other text
// is never replaced: the word before the caret is completed from the
// window's nicks, then channel names, then commands, the next match on each
// further Tab; a nick at the start of the line gets ": " after it.
void showtabnick(Hwnd window);

// Paste (command 125): the clipboard goes into the active window's input
// line, which is sent at once when it then holds several lines (in a
// multi-line input line only in the status window).
void PasteEditbox();

// Where the keyboard focus is within the window a key is meant for.
enum class KeyFocus { InputLine, NickList, Other };

struct KeyPress {
  enum Code { Enter, Space, Up, Down, Function } code;
  int function = 0;  // 1 to 12 for Function
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// The key translator: sees a key before the focused control does and
// answers whether it took it. window: the child window holding the focus
// (0 when none).
bool TranslateMyKeys(Hwnd window, KeyFocus focus, const KeyPress& key);

// Runs the alias of a function key ("F2 ", "sF2 ", "cF2 ") in the active
// window with the parameters that window gives; focus tells whether a
// channel's nick list has the focus (its selected nicks are the
// parameters). Answers 0 when no alias defines the key.
int DoFunctionKey(std::string_view key, KeyFocus focus);

// The front end's event pump for long scripts, through which Control+Break
// reaches breakRequested (script/evaluate.h) while a script runs.
void setBreakPump(void (*pump)());

// Back to the state of a fresh start (tests).
void resetInput();

}  // namespace quib
