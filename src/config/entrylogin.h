#pragma once
// What a server entry logs on with beyond its own fields, kept in quib.ini
// under the entry's description: the SASL account ([Sasl], its password
// with the other secrets, never in a settings file) and the client
// certificate ([ClientCerts], a PEM file holding the certificate and its
// key). Main thread only.

#include <string>
#include <string_view>

namespace quib {

struct SaslLogin {
  std::string account, password;
};

SaslLogin loadSaslLogin(std::string_view description);
// An empty account removes both; false when a write failed.
bool saveSaslLogin(std::string_view description, const SaslLogin& login);

// The entry's certificate file; empty when it has none.
std::string loadClientCert(std::string_view description);
// An empty path removes it; false when the write failed.
bool saveClientCert(std::string_view description, std::string_view path);

// Both, as the server dialog edits them.
struct EntryLogin {
  SaslLogin sasl;
  std::string certificate;
};

}  // namespace quib
