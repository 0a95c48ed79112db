#pragma once
// The list files' sections as the program's lists: aliases, popups and the
// remote lists, and the profile list sections of quib.ini.

namespace quib {

// Which remote list: all of them, or one.
enum class RemoteList { All = 0, Users = 1, Variables = 2, Commands = 3, Events = 4, Raw = 5 };

void readpopups();  // [mPopup], [qPopup], [lPopup], [bPopup] from pfile
void readremote(RemoteList which);
// Each rewrites its sections in its file; false when a file could not be written.
bool savealiases();
bool savepopups();
bool saveremote(RemoteList which);
// [Ignore], [AutoOp], [Protect], [Channels], [Finger] (at most 21) and
// [UserCentral] of quib.ini from their lists.
bool saveprofilelists();

}  // namespace quib
