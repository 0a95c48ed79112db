#include "ui/secretservice.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/secrets.h"

namespace quib::ui {

namespace {

const SecretSchema* schema() {
  static const SecretSchema* s = secret_schema_new("quib32.Password", SECRET_SCHEMA_NONE, "kind",
                                                   SECRET_SCHEMA_ATTRIBUTE_STRING, "name",
                                                   SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
  return s;
}

const char* kindName(SecretKind kind) {
  switch (kind) {
    case SecretKind::Server: return "server";
    case SecretKind::Socks: return "socks";
    case SecretKind::Sasl: break;
  }
  return "sasl";
}

// Names compare ignoring case, and the service matches exactly: it keeps
// them lower-cased.
std::string key(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Errors are dropped without a word: their texts could name the secret's item.
bool failed(GError* error) {
  if (!error) return false;
  g_error_free(error);
  return true;
}

class SecretService : public SecretStore {
 public:
  std::optional<std::string> lookup(SecretKind kind, std::string_view name) override {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "kind", kindName(kind),
                                                "name", key(name).c_str(), nullptr);
    if (failed(error) || !secret) return std::nullopt;
    std::string out(secret);
    secret_password_free(secret);
    return out;
  }

  bool store(SecretKind kind, std::string_view name, std::string_view secret) override {
    GError* error = nullptr;
    const std::string label = "Quib password for " + std::string(name);
    const std::string value(secret);
    const gboolean ok = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error, "kind",
        kindName(kind), "name", key(name).c_str(), nullptr);
    return !failed(error) && ok;
  }

  bool remove(SecretKind kind, std::string_view name) override {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "kind", kindName(kind), "name",
                               key(name).c_str(), nullptr);
    return !failed(error);
  }

  std::vector<std::string> names(SecretKind kind) override {
    std::vector<std::string> out;
    GError* error = nullptr;
    GList* items = secret_password_search_sync(schema(), SECRET_SEARCH_ALL, nullptr, &error, "kind",
                                               kindName(kind), nullptr);
    if (failed(error)) return out;
    for (GList* i = items; i; i = i->next) {
      GHashTable* attributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(i->data));
      if (const auto* name = static_cast<const char*>(g_hash_table_lookup(attributes, "name")))
        out.emplace_back(name);
      g_hash_table_unref(attributes);
    }
    g_list_free_full(items, g_object_unref);
    return out;
  }

  // Whether a service answers and has a default keyring. Without one, the
  // first store would have the keyring ask the user to make one, and the
  // program would wait on that prompt with its connection unserved.
  bool answers() {
    GError* error = nullptr;
    ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (failed(error) || !service) return false;
    SecretCollection* keyring = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_object_unref(service);
    if (failed(error) || !keyring) return false;
    g_object_unref(keyring);
    return true;
  }
};

// Without a session bus the library would try to start one of its own.
bool sessionBus() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::string(runtime) + "/bus", ec);
}

}  // namespace

void installSecretService() {
  static SecretService service;
  if (sessionBus() && service.answers()) setSecretStore(&service);
}

}  // namespace quib::ui
