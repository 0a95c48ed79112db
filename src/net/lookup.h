#pragma once
// Host lookups by name or by address, run on a thread of their own so the
// program never waits for a name server. The completion arrives on the main
// thread as FrameMessage(message, handle, word) (ChildMessage when a target
// window is named), the word's high half holding the error (net/neterror.h),
// 0 on success. Main thread only, apart from the lookup itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/windowservices.h"
#include "net/address.h"

namespace quib {

// A pending lookup; 0 is none.
using LookupHandle = std::intptr_t;

// The result is kept within this many bytes: the name with its terminator
// and four bytes for each address.
inline constexpr std::size_t kLookupResultSize = 1024;

struct LookupResult {
  std::string name;                      // the official name; at most 255 characters
  std::vector<std::uint32_t> addresses;  // IPv4, host order, first one first
  // With both families asked for: every address, IPv6 ones too, in the
  // resolver's order of preference (at most kLookupBothMax).
  std::vector<NetAddress> both;
};
inline constexpr std::size_t kLookupBothMax = 16;

// Looks up the addresses of a name (a dotted number answers itself); with
// bothFamilies the IPv6 addresses as well. 0 when the lookup cannot be
// started.
LookupHandle lookupName(const std::string& name, Hwnd target, int message,
                        bool bothFamilies = false);
// Looks up the name of an address (host order).
LookupHandle lookupAddress(std::uint32_t address, Hwnd target, int message);

// The completion of a cancelled lookup is never delivered. 0 and handles
// already delivered are ignored.
void cancelLookup(LookupHandle handle);

// The result of the lookup whose completion is being delivered; nothing for
// any other handle. A receiver that needs it later keeps a copy.
const LookupResult* lookupResult(LookupHandle handle);

}  // namespace quib
