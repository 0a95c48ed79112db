#include "util/channelname.h"

#include <string>

namespace quib {

namespace {

constexpr std::string_view kDefaultTypes = "#&+";
std::string types(kDefaultTypes);

}  // namespace

bool isChannelType(char c) {
  return c && types.find(c) != std::string::npos;
}

char channelType(std::string_view name) {
  return !name.empty() && isChannelType(name.front()) ? name.front() : 0;
}

void setChannelTypes(std::string_view given) {
  types = given;
}

void resetChannelTypes() {
  types = kDefaultTypes;
}

}  // namespace quib
