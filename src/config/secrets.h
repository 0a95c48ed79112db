#pragma once
// Passwords kept apart from the settings files: in the desktop's secret
// service when the platform finds one that answers, otherwise in a file of
// their own beside quib.ini that only the user may read. Server passwords are
// known by their entry's description, which compares ignoring case. Main
// thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// Sasl: the account password for a server, known by its description.
enum class SecretKind { Server, Socks, Sasl };
// The name of the one firewall password.
inline constexpr std::string_view kSocksSecret = "firewall";

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual std::optional<std::string> lookup(SecretKind kind, std::string_view name) = 0;
  virtual bool store(SecretKind kind, std::string_view name, std::string_view secret) = 0;
  virtual bool remove(SecretKind kind, std::string_view name) = 0;
  // Every name of the kind, as stored (perhaps lower-cased).
  virtual std::vector<std::string> names(SecretKind kind) = 0;
};

// The fallback: "passwords.ini" beside the settings file, mode 0600.
class PasswordFile : public SecretStore {
 public:
  std::optional<std::string> lookup(SecretKind kind, std::string_view name) override;
  bool store(SecretKind kind, std::string_view name, std::string_view secret) override;
  bool remove(SecretKind kind, std::string_view name) override;
  std::vector<std::string> names(SecretKind kind) override;

  // Where the file lives: beside szINI.
  static std::string path();
};

// The store in use: the one the platform installed, else the password file.
SecretStore& secrets();
// Installs a store (null: back to the password file). The caller keeps it.
void setSecretStore(SecretStore* store);

}  // namespace quib
