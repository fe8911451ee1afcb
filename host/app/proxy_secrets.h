#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/secret_store.h"

namespace velmora {

// Which proxy account a password belongs to.
struct ProxyAccount {
    std::string kind;  // "socks5" or "http"
    std::string host;
    std::uint16_t port = 0;
    std::string username;
};

// Proxy passwords in the desktop's secret store, or for this run only where
// none runs (SecretStore).
class ProxySecrets {
public:
    ProxySecrets();

    // The account's password from this run's memory, else from the store.
    void lookup(const ProxyAccount& account, std::function<void(std::optional<std::string>)> done);
    // Keeps it for this run and offers it to the store; `done(true)` when the store took it.
    void store(const ProxyAccount& account, const std::string& password, std::function<void(bool)> done);
    // Forgets it here and in the store.
    void forget(const ProxyAccount& account);

private:
    SecretStore store_;
};

}  // namespace velmora
