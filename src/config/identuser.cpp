#include "config/identuser.h"

#include "config/settings.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kUserIdMax = 10;

}  // namespace

void checkuid() {
  if (!szEmail.empty() && szUID.empty()) {
    const std::size_t at = szEmail.find('@');
    szUID = at == std::string::npos || at == 0 ? std::string("user") : szEmail.substr(0, at);
    identserver = true;
  }
  szUID = cutTo(szUID, kUserIdMax);
  szUID = szUID.substr(0, szUID.find(' '));
  if (szUID.empty()) identserver = false;
}

}  // namespace quib
