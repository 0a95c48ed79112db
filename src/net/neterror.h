#pragma once
// Error codes of the network layer and their texts.

#include <string>

namespace quib {

// Lookup failures. Socket failures are errno values, all far below these, so
// one code space serves both (and both fit the high half of an event word).
inline constexpr int NetHostNotFound = 11001;  // no such name, or no name for the address
inline constexpr int NetTryAgain = 11002;      // the name servers did not answer in time
inline constexpr int NetNoRecovery = 11003;    // the name servers refused or failed
inline constexpr int NetNoData = 11004;        // the name exists but has no IPv4 address

// "would block" and "in progress" both mean: not now, try when told.
bool isWouldBlock(int code);

// A text for any of the codes above or an errno value.
std::string netErrorText(int code);

}  // namespace quib
