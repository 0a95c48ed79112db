#pragma once
// Base64 (RFC 4648, with padding), as SASL sends its credentials.

#include <string>
#include <string_view>

namespace quib {

std::string base64(std::string_view bytes);

}  // namespace quib
