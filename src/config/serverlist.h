#pragma once
// Which server the connection uses next: a port of the selected entry, and
// the servers of a group taken in turn on each retry. Main thread only.

#include <string_view>

#include "util/linelist.h"

namespace quib {

// The entries to cycle through on retries, in list order.
extern LineList szconnect;

// The entry of the server list with this description (ignoring case), or
// null; editnl, the entry being edited, is passed over.
const LineNode* findserv(std::string_view description, const LineNode* editnl = nullptr);

// Sets Port to a port of the entry with this description, chosen at random
// when it lists several (avoiding the current one when it can). Without such
// an entry Port stays.
void getnextport(std::string_view description);

// Fills szconnect with the entries of the group (ignoring case), in list
// order; answers whether there were any.
bool buildconnectlist(std::string_view group);

// Makes the first entry of szconnect the current server and moves it to the
// end, so that each call takes the next one. Nothing when szconnect is empty.
void getnextserver();

// Sorts the list: entries with a group first, by group and then by their
// whole text, then those without, by their text (ignoring case). Answers
// whether anything moved.
bool sorthosts(LineList& list);

}  // namespace quib
