#include "net/connection.h"

namespace quib {

std::string szCHN;
bool Connected = false;
bool Connecting = false;
int Sock = -1;

}  // namespace quib
