#pragma once
// The server list a first start offers: the large public networks at their
// TLS ports, used while no servers file exists yet. Main thread only.

#include "util/linelist.h"

namespace quib {

LineList starterservers();

}  // namespace quib
