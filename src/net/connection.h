#pragma once
// State of the server connection. Main thread only.

#include <string>

namespace quib {

extern std::string szCHN;  // the server used for this connection (host[:port] or group)
extern bool Connected;
extern bool Connecting;
extern int Sock;  // the server socket, -1 when closed

}  // namespace quib
