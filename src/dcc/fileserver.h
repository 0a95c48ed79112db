#pragma once
// The file server: a peer browses one folder tree over a DCC chat and asks
// for files, which go out as ordinary sends. Everything the peer names is
// resolved to its real path and must lie inside the served folder; only
// regular files are read or sent. Main thread only.

#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

struct ChatSession;

// /fserve after its checks: asks the warning question when the warning is
// on, then offers the session "Serving nick". 1 when the offer went out.
int startFileServer(std::string_view nick, int maxGets, const std::string& folder,
                    const std::string& welcome, bool remote);
// The warning question of an earlier /fserve is still open.
bool fileServerWarningOpen();
// File-server sessions that are not idle: all of them, or those with nick.
int fileServerSessions();
bool fileServerWith(std::string_view nick);

// The peer connected: the banner goes out.
void serveopened(ChatSession* rec);
// One line from the peer, already shown.
void dofcommand(ChatSession* rec, std::string_view line);
// Goes on with the output; after a command and whenever the socket has room.
void DoServeSend(ChatSession* rec);
// Once a second: the idle warning and time-out.
void tickfileservers();

}  // namespace quib
