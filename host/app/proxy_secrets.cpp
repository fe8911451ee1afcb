#include "app/proxy_secrets.h"

namespace velmora {

namespace {

SecretStore::Values values_of(const ProxyAccount& a) { return {a.kind, a.host, std::to_string(a.port), a.username}; }

}  // namespace

ProxySecrets::ProxySecrets()
    : store_("app.velmora.Velmora.ProxyPassword", {"kind", "host", "port", "username"}, "la contraseña del proxy") {}

void ProxySecrets::lookup(const ProxyAccount& account, std::function<void(std::optional<std::string>)> done) {
    store_.lookup(values_of(account), std::move(done));
}

void ProxySecrets::store(const ProxyAccount& account, const std::string& password, std::function<void(bool)> done) {
    const std::string label = "Velmora: contraseña del proxy " + account.host + ":" + std::to_string(account.port);
    store_.store(values_of(account), label, password, std::move(done));
}

void ProxySecrets::forget(const ProxyAccount& account) { store_.forget(values_of(account)); }

}  // namespace velmora
