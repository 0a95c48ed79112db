#include "script/clientstate.h"

#include "net/flood.h"
#include "services/dde.h"

namespace quib {

void resetClientState() {
  flood = FloodLimits{};
  resetDde();
}

}  // namespace quib
