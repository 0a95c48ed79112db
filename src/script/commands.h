#pragma once
// The built-in commands: a table of names and handlers, matched by first
// letter and order. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "util/linelist.h"

namespace quib {

struct Invocation;  // the evaluator's state of the running invocation (script/evaluate*)

// What a handler receives.
struct CommandCall {
  Hwnd window = 0;
  std::vector<std::string> words;    // word 0 the command as typed, without "/" and "."
  bool remote = false;               // runs from a remote handler: no user present
  bool show = true;                  // false when written with a leading "." (quiet)
  Invocation* invocation = nullptr;  // for goto, halt and return

  // Word i, or an empty text when absent.
  const std::string& word(std::size_t i) const;
  // Words from first on, joined with one blank each (at most 360 words).
  std::string from(std::size_t first) const;
};

// A handler answers 1 to go on, 0 to stop the command list, or one of the
// other evaluation results (goto, halt, return). (CommandHandler is the
// frame's entry point for menu commands, app/frame.h.)
using CommandHandlerFn = int (*)(CommandCall& call);

struct CommandEntry {
  const char* name;
  CommandHandlerFn handler;  // null: known name whose subsystem is not built yet
};

// The entry for a command name, or null for an unknown command.
const CommandEntry* findcommand(std::string_view name);
// Every built-in command name, in the table's order.
std::vector<std::string_view> commandNames();

// Runs a command already cut into words: a built-in, else the
// unknown-command rule. Aliases come before this: the evaluator looks them
// up, since only it knows which alias is running (an alias's own name inside
// its body reaches the built-in).
int runcommand(CommandCall& call);

// Plain text for the window's conversation (typed text and /say): the
// channel or query, or the DCC chat of the window. Answers 1 when it went.
int donormalmessage(Hwnd window, std::string_view text, bool remote);

// A command the table does not know: a help file of that name in the
// program folder is shown, otherwise the line goes to the server.
int donormalcommand(CommandCall& call);

// A file name from the words at first. A word holding a double quote starts
// a quoted name: the text after that quote, continued over the following
// words joined by one blank, up to the next double quote. Sets next to the
// word after the name. Nothing when the quote never closes, the name takes
// more than 50 words or would reach 256 characters.
std::optional<std::string> quotedname(const std::vector<std::string>& words, std::size_t first,
                                      std::size_t* next);

// Timed unbans: "channel mask" entries, value = seconds left. A new
// connection starts with none (and with chantimer 0).
extern LineList unbanln;
// The main timer's tick: a countdown reaching exactly 0 sends the unban when
// the channel window still exists; the entry goes either way.
void tickunbanln();

// The ban list request of /channel, kept until the channel dialog takes it
// over: the window asked for, the masks collected so far, and the seconds
// left to wait for them.
extern Hwnd chbl;
extern LineList szbl;
extern int chantimer;
// The main timer's tick of chantimer.
void tickchantimer();

// The match text of the channels list (lower case), set by /list.
extern std::string liststr;

// Back to the state of a fresh start (tests).
void resetCommands();

}  // namespace quib
