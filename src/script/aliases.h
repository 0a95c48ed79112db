#pragma once
// The alias list: user commands and function-key definitions, kept as the
// lines of szals (config/settings.h) in file order, with the alias command
// and what the alias editor needs of the logic. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "script/commands.h"
#include "util/linelist.h"

namespace quib {

// Longest alias line kept: what a list file keeps of an entry.
inline constexpr std::size_t kAliasLineMax = 650;

// An alias found in the list. It is a copy, so it stays sound while its own
// body changes the list (an alias may redefine itself).
struct AliasLine {
  std::string name;  // as written, without a leading "/"
  std::string body;  // the line after the name and the blanks that follow
  // When the body opens a brace group: the alias lines after this one, up
  // to the line that closes the group.
  LineList following;

  // The body opens a brace group: it starts with "{" alone or followed by a
  // blank.
  bool group() const;
  // What the alias call runs. A group: the text after its "{" (when there is
  // any) and then the following lines, to be run as a group body. Otherwise
  // the body as one line. Empty when there is nothing to run.
  LineList lines() const;
  // Whether other is this alias (the same name): a running alias does not
  // call itself, so its name reaches the built-in command or the server.
  bool sameAs(const AliasLine* other) const;
};

// The alias whose name is the first word of the command text (ignoring
// case). Comment lines and the lines of a multi-line body never name an
// alias; the first match wins.
std::optional<AliasLine> findalias(std::string_view command);

// The alias of a function key, named "F1 " to "F12 ", "sF1 " ... (Shift) or
// "cF1 " ... (Control), with the trailing blank, so that "F1" never finds
// "F10". Found by the same walk as findalias.
std::optional<AliasLine> findfunkyalias(std::string_view key);

// The alias command: "alias name" removes a single-line alias, "alias name
// body..." puts a new definition at the front of the list. Its messages
// appear only for a typed, not quiet, command.
int doaliascommand(CommandCall& call);

// The same with the caller's mode known: typed is true for a command typed
// with a single "/" (mode Typed).
int aliascommand(CommandCall& call, bool typed);

// The alias editor (menu command 107).

// Opens the editor; the front end registers the dialog. Without one it beeps.
void showAliasEditor();
void setAliasEditorDialog(void (*dialog)());

// The editor's text: one line per alias line, without its leading blanks,
// indented by two blanks for each brace level (the smaller of the levels
// before and after the line).
std::string aliaseditortext();
// The editor's caption for the text it holds: "Quib Aliases: 3 lines (42 bytes)".
std::string aliaseditorcaption(std::string_view text);
// OK on a changed text: every non-blank line (cut to kAliasLineMax) becomes
// an alias line, in order, and the list is saved at once. False when the
// file could not be written (the new list is kept and saved at shutdown).
bool aliaseditorapply(std::string_view text);
// Load: the file becomes the alias file and its [Aliases] section the list.
// Save To: the file becomes the alias file and the list is saved there.
// Both store the file names. False when the file cannot be read or written.
bool loadaliasfile(const std::string& path);
bool savealiasfile(const std::string& path);

// The editor's font from [Fonts] faliases: face, size as stored (points;
// negative: pixels) and weight (0: normal).
struct EditorFont {
  std::string face;
  int size = 8;
  int weight = 0;
};
EditorFont aliaseditorfont();
// The Font button: asks for a font and stores it; nothing when cancelled.
std::optional<EditorFont> choosealiaseditorfont();

}  // namespace quib
