#pragma once
// The characters that begin a channel name on the server we talk to: "#&+"
// until its 005 lines name others. Main thread only.

#include <string_view>

namespace quib {

bool isChannelType(char c);
// The first character of name when it begins a channel name, else 0.
char channelType(std::string_view name);
void setChannelTypes(std::string_view types);
void resetChannelTypes();

}  // namespace quib
