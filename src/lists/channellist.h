#pragma once
// The "Channels List" window's rows: the entries of the server's channel list
// that the criteria show, in name order (or as they came, or by a column the
// user chose), and the list file "channels.txt" that keeps the whole reply
// for filtering again without asking the server. The rows live here and the
// window reads them by index, so a reply of 100,000 channels costs a tree
// insert per entry. Main thread only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "irc/serverline.h"

namespace quib {

extern int numchans;       // entries received or read
extern int numchansshown;  // entries in the window

// 321, or the first 322 of a listing: the window made or emptied, the list
// file begun with its header (server name, date and time), the criteria read.
void ResetListWindow();
// One 322: channel, users and topic; anything else is dropped.
void addlistentry(const ServerLine& line);
// 323: the list file written, the caption with the counts and the header.
void endlisting();
// A request went out: an open window is emptied and waits for the reply.
void clearlistwindow();
// "Apply" in the criteria dialog: the rows again from the list file.
void refilterlist();

// The rows as the window shows them: " name\tusers\ttopic".
std::size_t channellistsize();
const std::string& channellistrow(std::size_t index);
// The header line of the listing shown ("server date time"), empty when none.
const std::string& channellistheader();

// The order of the rows: the criteria's (by name, or as they came when the
// list is not to be sorted), or by a column the user chose, either way.
enum class ListOrder { Criteria, Channel, Users, Topic };
// Puts the rows in that order; each index in follow (a selected row, say) is
// changed to where its row went. Rows arriving later take their place in it.
void sortchannellist(ListOrder by, bool descending, std::vector<int>& follow);

// The window may close unless a listing is arriving; closing forgets the rows
// and the order chosen.
bool channellistclosing();
// A right click in the window: its menu.
void channellistmenu(Hwnd window);
// "Save to file": the header and one line per row.
bool savechannellist(const std::string& path);

void resetChannelList();

}  // namespace quib
