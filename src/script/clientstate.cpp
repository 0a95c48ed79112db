#include "script/clientstate.h"

#include "net/flood.h"

namespace quib {

std::string szDDEName = "Quib";
bool ddeServerOn = false;
int speechService = 0;

void resetClientState() {
  flood = FloodLimits{};
  szDDEName = "Quib";
  ddeServerOn = false;
  speechService = 0;
}

}  // namespace quib
