#include "config/entrylogin.h"

#include <optional>

#include "config/profile.h"
#include "config/secrets.h"
#include "config/settings.h"

namespace quib {

namespace {

constexpr std::size_t kAccountSize = 200;
constexpr std::size_t kPathSize = 700;

// Descriptions of entries hold no "=" or line ends, but one read from an old
// file might: such an entry simply has no account.
bool usableKey(std::string_view description) {
  return !description.empty() &&
         description.find_first_of("=[]\r\n") == std::string_view::npos;
}

}  // namespace

SaslLogin loadSaslLogin(std::string_view description) {
  SaslLogin login;
  if (!usableKey(description)) return login;
  login.account = getProfile("Sasl", description, "", kAccountSize, szINI);
  if (!login.account.empty())
    login.password = secrets().lookup(SecretKind::Sasl, description).value_or("");
  return login;
}

bool saveSaslLogin(std::string_view description, const SaslLogin& login) {
  if (!usableKey(description)) return login.account.empty();
  if (login.account.empty()) {
    const bool removed = writeProfile("Sasl", description, std::nullopt, szINI);
    return secrets().remove(SecretKind::Sasl, description) && removed;
  }
  return writeProfile("Sasl", description, std::string_view(login.account), szINI) &&
         secrets().store(SecretKind::Sasl, description, login.password);
}

std::string loadClientCert(std::string_view description) {
  return usableKey(description) ? getProfile("ClientCerts", description, "", kPathSize, szINI)
                                : std::string();
}

bool saveClientCert(std::string_view description, std::string_view path) {
  if (!usableKey(description)) return path.empty();
  return writeProfile("ClientCerts", description,
                      path.empty() ? std::nullopt : std::optional<std::string_view>(path), szINI);
}

}  // namespace quib
