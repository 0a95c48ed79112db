#pragma once
// The remote definition lists and their grammar: CTCP command definitions
// (szcoms, [Commands] of cfile), event definitions (szevs, [Events] of
// efile) and raw definitions (szraw, [Raw] of rfile), one definition a line:
//
//   [me:]levelspec:name:rest      CTCP commands and events
//   numeric:matchtext:commands    raw replies
//
// A command part that is a "{" runs the following lines up to the matching
// "}" as a block; those lines are never read as definitions. Lines that
// begin with ";" or "rem" are comments; "#name start", "#name disabled" and
// "#name end" open and close groups, and the lines of a disabled group are
// skipped. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "config/lists.h"
#include "irc/eventkind.h"
#include "script/commands.h"
#include "util/linelist.h"

namespace quib {

// The list each kind of event reads.
const LineList& definitionlist(EventKind kind);

// The text without its trailing blanks, as fields and commands are read.
std::string_view trimright(std::string_view field);

// Walks a definition list as a scan reads it: lines inside blocks,
// comments, group lines and the lines of a disabled group are passed over.
// Braces and groups start afresh with each walk.
class DefinitionWalk {
 public:
  explicit DefinitionWalk(const LineList& list) : at_(list.begin()), end_(list.end()) {}
  // The next definition line, or the list's end.
  LineList::const_iterator next();
  LineList::const_iterator end() const { return end_; }

 private:
  LineList::const_iterator at_, end_;
  int braces_ = 0;
  std::string ingroup_;       // the open group's name, lower case
  bool ignoregroup_ = false;  // the open group is disabled
};

// The fields of a definition line up to its event's own.
struct DefinitionHead {
  bool me = false;        // "me:": only for the user's own actions
  int level = 0;          // the first positive number of the levelspec; 0 none
  bool exact = false;     // "+": the exact level only
  bool mustBeOp = false;  // "*" or "@"
  bool notMe = false;     // "!"
  bool less = false, greater = false, equal = false;  // "<", ">", "="
  std::string_view name;
  std::string_view remainder;  // after the name: fields and command part
};

// Reads a line of the kind into head; false when it is no definition (no
// ":" after the levelspec, nothing after it). A raw line has no levelspec.
bool readhead(std::string_view line, EventKind kind, DefinitionHead& head);

// The level that grants the definition to a person with the level list
// ("10,=20#"): its general level when that grants it, else the definition's
// own level when an exact level does; 0 when nothing grants it.
int grantinglevel(const DefinitionHead& head, std::string_view levels);

// The comparison operators of the levelspec, for events with a second
// person: the causer's level alevel against the second person's ulevel.
bool comparisonholds(const DefinitionHead& head, int alevel, int ulevel);

// The name test. Events: "*" or the event's name. CTCP and chained names:
// "*" or a prefix of eventype ending where it ends or at a blank (PING
// answers "PING 123", not "PINGX"). Raw: "*" or the same number. Outside
// events a "%" name stands for its variable's value.
bool namematches(std::string_view name, std::string_view eventype, EventKind kind, bool chained);

// What a command part alone says: "=" cancels the choices made so far in
// the scan, "!" halts the caller's normal handling and runs nothing.
enum class Marker { None, Cancel, Halt };
Marker checkmarker(std::string_view command);

// The lines of a block that opens on the definition line at: first (the
// text after its "{", when there is any), then the following lines of the
// list up to the one that closes the block.
LineList blocklines(const LineList& list, LineList::const_iterator at, std::string_view first);

// Group header lines: "#name start" or "#name disabled" outside blocks.
// Rewrites each header of the group (a name with or without its "#",
// ignoring case) in the three lists: enable turns "disabled" into "start",
// disable the other way. Answers how many changed.
int setgroup(std::string_view name, bool enable);
// The group header lines of a kind's list, in list order.
std::vector<std::string> groupheaders(EventKind kind);

// The commands: remote, events and commands switch the definitions on and
// off; enable, disable and groups act on groups.
int doremotecommand(CommandCall& call);
int doeventscommand(CommandCall& call);
int docommandscommand(CommandCall& call);
int doenablecommand(CommandCall& call);  // enable and disable
int dogroupscommand(CommandCall& call);

// The remote editor (menu command 109) edits one list at a time: users,
// variables, commands, events or raw (never RemoteList::All).

// Opens the editor; the front end registers the dialog. Without one it beeps.
// Changes still unsaved are saved first.
void showRemoteEditor();
void setRemoteEditorDialog(void (*dialog)());

// The editor's text for a list: one line a list line, without its leading
// blanks, indented by two blanks for each open block.
std::string remoteeditortext(RemoteList which);
// Stores the edited text: each non-blank line, cut to 650 characters with
// its leading blanks, becomes a line of the list. False when memory ran out
// (reported; the list stays as it was).
bool remoteeditorstore(RemoteList which, std::string_view field);
// OK: the remote sections and the options are saved. False when a file
// could not be written (the lists are kept and saved at shutdown).
bool remoteeditorsave();
// Cancel: the lists come back from their files and the switches as they
// were when the editor opened.
struct RemoteSwitches {
  int lfc = 0, lfe = 0, lfr = 0, rdl = 1, mil = 0;
};
RemoteSwitches remoteswitches();
void remoteeditorcancel(const RemoteSwitches& before);
// The listening switch of a list (the users and variables have none).
int* remotelistswitch(RemoteList which);
// The default user level, kept in 1..999, and the internal address list
// switch (turned off, the list is freed).
void setremotedefaultlevel(long long level);
void setinternaladdresslist(bool on);
// The list's file, and the titles of the Load and Save To dialogs.
const std::string& remotelistfile(RemoteList which);
std::string remoteloadtitle(RemoteList which);
std::string remotesavetitle(RemoteList which);
// Load: the file becomes the list's file and the list is read from it.
// Save To: the file becomes the list's file and the list is saved there.
// Both store the file names. False when the file cannot be read or written.
bool loadremotefile(RemoteList which, const std::string& path);
bool saveremotefile(RemoteList which, const std::string& path);

}  // namespace quib
