#pragma once
// The texts the user sees for network error codes. Codes are those of the
// table the messages were written for: 10000 and up for socket errors, 11001
// to 11004 for failed name lookups.

#include <string>

namespace quib {

// The text for a table code; 0 reads as 10000.
std::string WSerror(int code);

// The table code for an error of the network layer: an errno value or one of
// the lookup codes of net/neterror.h. 0 stays 0.
int wsCode(int error);

}  // namespace quib
