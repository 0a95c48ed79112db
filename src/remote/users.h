#pragma once
// The remote user list: who holds which access levels. Each entry of szfr
// (config/settings.h, the [Users] section of ufile) is a line
// "levels:address", such as "10,=20:*!*@*.example.org" or "5:bob"; the
// address is a plain nick or a mask and ends at its first blank. Lines that
// begin with ";" or "rem" are comments. Every change sets remoteChanged, so
// the list is saved at shutdown. Main thread only.

#include <string>
#include <string_view>

#include "app/windowservices.h"
#include "script/commands.h"

namespace quib {

// The first entry naming the person: by nick, by "nick!address" (address is
// user@host; empty when unknown) against the entry as a mask, or, without
// an address, by the nick against the entry as a mask. With banmask (the ban
// event, where the nick is the ban mask) a nick holding wildcards is
// compared mask against mask. Answers the first level; writes the entry's
// levels followed by "#" and the entry's address (empty when none
// matches). A person without an entry, or whose entry's first level is not
// positive, has the default level rdl alone ("%d#").
int finduserlevels(std::string_view nick, std::string_view address, std::string& levels,
                   std::string& matched, bool banmask = false);

// Whether a level list (as finduserlevels writes it) grants a definition
// of the given level. The first item without "=" is a general level that
// grants every level up to it; an item with "=" and every later item grants
// its own level only, as does any item once exact is set (by the caller for
// an exact definition, or by a "+" before an item).
bool grantslevel(std::string_view levels, int wanted, bool exact);

// Merges comma-separated level lists into out. Adding: a plain first given
// level replaces the old general level, other given levels are added as
// exact ones ("=N") unless present. Removing: the old items whose number
// matches a given item (either with or without "=") are dropped. Answers
// whether anything changed.
bool level(std::string_view old, std::string_view given, std::string& out, bool add);

// Adds a person under the address, or (replace off, entry present) adds the
// levels to their entry. display names the person in the message, which
// goes to report (the status window when report is closed) when show is on;
// a report of 0 is silent.
void doauser(std::string_view display, std::string_view levels, bool replace, Hwnd report,
             std::string_view address, bool show);
// Removes the given levels (all of them when levels is empty) from every
// entry whose address equals address, or, for an address ending in "!",
// begins with the text before it.
void doruser(std::string_view address, std::string_view levels, Hwnd report, bool show);

// The user commands.
int doausercommand(CommandCall& call);
int dogusercommand(CommandCall& call);
int dorusercommand(CommandCall& call);
int dorlevelcommand(CommandCall& call);
int doulistcommand(CommandCall& call);
int dodlevelcommand(CommandCall& call);

}  // namespace quib
