#pragma once
// Labels and jumps: ":name" lines, goto (backward to a label seen, else a
// forward search), halt and return. Labels belong to one invocation, so a
// goto never leaves the alias or group it is written in. Main thread only.

#include <string_view>

#include "script/commands.h"
#include "script/invocation.h"

namespace quib {

// A ":name" line: records the label and ends a forward search for it.
// Answers 0 after a message (a second label of that name on another line).
int labelline(Invocation& inv, std::string_view text);

// Records the label of a ":name" text with the current line and brace
// depth; an empty name records nothing. 0 for a duplicate on another line.
int addgoto(Invocation& inv, std::string_view text);

// The goto, halt and return commands of the command table.
int dogotocommand(CommandCall& call);
int dohaltcommand(CommandCall& call);
int doreturncommand(CommandCall& call);

}  // namespace quib
