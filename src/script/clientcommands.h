#pragma once
// The commands that set the client up, switch its features and edit its
// lists, and the file and INI commands of scripts. Main thread only.

#include "script/commands.h"

namespace quib {

// Windows, display and switches (cmd_client.cpp).
int doechocommand(CommandCall& call);
int dobeepcommand(CommandCall& call);
int doclearcommand(CommandCall& call);  // clear and clearall
int doclosecommand(CommandCall& call);
int doclosemsgcommand(CommandCall& call);
int dologcommand(CommandCall& call);
int dotitlebarcommand(CommandCall& call);
int dofontcommand(CommandCall& call);
int dohelpcommand(CommandCall& call);
int dodebugcommand(CommandCall& call);
int dotimestampcommand(CommandCall& call);
int dofloodcommand(CommandCall& call);

// Lists (cmd_lists.cpp).
int doautocommand(CommandCall& call);
int doprotectcommand(CommandCall& call);
int doignorecommand(CommandCall& call);
int donotifycommand(CommandCall& call);
int dourlcommand(CommandCall& call);
int doflushcommand(CommandCall& call);

// Script files and programs (cmd_settings.cpp).
int doloadcommand(CommandCall& call);
int dosavecommand(CommandCall& call);
int doremovecommand(CommandCall& call);
int doruncommand(CommandCall& call);

// Sounds (cmd_sound.cpp).
int dosoundcommand(CommandCall& call);
int dowavplaycommand(CommandCall& call);

// DCC (cmd_dcc.cpp).
int dodcccommand(CommandCall& call);
int docreqcommand(CommandCall& call);  // creq and sreq
int dopdcccommand(CommandCall& call);
int dofsendcommand(CommandCall& call);
int dofservecommand(CommandCall& call);

// DDE, finger, timers and playback (cmd_services.cpp).
int doddecommand(CommandCall& call);
int doddeservercommand(CommandCall& call);
int dospeakcommand(CommandCall& call);
int dofingercommand(CommandCall& call);
int dotimercommand(CommandCall& call);
int doplaycommand(CommandCall& call);

// Text and INI files (cmd_files.cpp).
int dowritecommand(CommandCall& call);
int dowriteinicommand(CommandCall& call);  // writeini and remini
int doflushinicommand(CommandCall& call);

}  // namespace quib
