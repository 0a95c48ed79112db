#pragma once
// Server entries and the current server. An entry is one text:
// description "SERVER:" host ":" ports [":" password] ["GROUP:" group],
// ports being one port or several separated by commas. Main thread only.

#include <string>
#include <string_view>

namespace quib {

inline constexpr int kDefaultPort = 6667;

// The current server, which the connection uses.
extern std::string szDesc, szHostName, szPassword, szGroup;
extern int Port;

// Makes the entry the current server; with several ports one is picked at
// random, avoiding the port used before when it can.
void extractserv(std::string_view entry);

// The entry as it may be stored: any password part left out.
std::string storedEntry(std::string_view entry);

// Writes the identity and the current server to [Quib] and the server list
// to the servers file.
bool savesetup();

}  // namespace quib
