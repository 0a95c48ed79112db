#pragma once
// The SASL account a server entry logs on with: the account name in quib.ini
// [Sasl] under the entry's description, its password with the other
// secrets, never in a settings file. Main thread only.

#include <string>
#include <string_view>

namespace quib {

struct SaslLogin {
  std::string account, password;
};

SaslLogin loadSaslLogin(std::string_view description);
// An empty account removes both; false when a write failed.
bool saveSaslLogin(std::string_view description, const SaslLogin& login);

}  // namespace quib
