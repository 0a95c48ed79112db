#pragma once
// Channel and query windows across a lost connection: each says so, channel
// nick lists are emptied (nobody is known to be there any more) and, when
// the user keeps channels across connects, the open channels are joined
// again after the next logon. Main thread only.

#include <string>
#include <vector>

#include "app/window.h"

namespace quib {

// The connection has ended (subscribed to the disconnect moment).
void windowsDisconnected();
// The JOIN lines that take the waiting channels back, keyed channels first
// as JOIN pairs keys with channels in order; each line fits the server.
std::vector<std::string> rejoinLines();
// After the first end of the message of the day: sends rejoinLines().
void rejoinChannels();
// The key a channel's modes ("[+kl key 10]") carry, empty when none.
std::string channelKey(const WindowRecord& rec);

}  // namespace quib
