#pragma once
// Event dispatch: the one entry point through which the server handlers,
// the CTCP handling, DCC sessions and the notify list hand an event to the
// remote definitions. It picks the best definition, runs its commands in
// remote mode in the status window, follows its chain, and tells the caller
// whether to go on with the normal handling. The commands may parse other
// lines; each has a record of its own, so the caller's line is as it was,
// but for its window when the commands closed that. Main thread only.

#include <string_view>

#include "irc/eventkind.h"
#include "remote/events.h"

namespace quib {

// Runs the definitions of the kind for an event of a server line (the
// name of a raw event is the reply number, of a CTCP event the request
// without its delimiters). "ON MODE" raises all the events of the
// mode change: ON MODE or ON SERVERMODE, then ON OP, ON SERVEROP, ON DEOP
// and ON BAN for each item collected, until one halts. Answers 1 to carry
// on with the normal handling, 0 when a definition halted it. Callers raise
// an event only while its definitions listen (lfr, lfe, lfc). A window of
// the line's that the commands closed becomes the status window.
int performevent(ServerLine& line, std::string_view name, EventKind kind);

// The same for an event raised by a DCC session or the notify list, whose
// person and texts come from session rather than from a server line.
int performsessionevent(std::string_view name, const SessionEvent& session);

// One scan and what it chose, chains included, for the event context as
// performevent leaves it; result becomes 0 when a definition halted the
// caller. False when a command failed, which ends the dispatch.
bool doevent(std::string_view name, EventKind kind, int& result);

}  // namespace quib
