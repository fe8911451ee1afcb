#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

// Which proxy account a password belongs to.
struct ProxyAccount {
    std::string kind;  // "socks5" or "http"
    std::string host;
    std::uint16_t port = 0;
    std::string username;
};

// Proxy passwords in the desktop's secret store (libsecret), with this run's
// memory as the fallback where no secret store runs: such a password is
// asked again at the next start. Passwords are never logged; on the main loop.
class ProxySecrets {
public:
    ProxySecrets();
    ~ProxySecrets();
    ProxySecrets(const ProxySecrets&) = delete;
    ProxySecrets& operator=(const ProxySecrets&) = delete;

    // The account's password from this run's memory, else from the store.
    void lookup(const ProxyAccount& account, std::function<void(std::optional<std::string>)> done);
    // Keeps it for this run and offers it to the store; `done(true)` when the store took it.
    void store(const ProxyAccount& account, const std::string& password, std::function<void(bool)> done);
    // Forgets it here and in the store.
    void forget(const ProxyAccount& account);

private:
    // Shared with the store's callbacks, which may outlive a call's caller.
    std::shared_ptr<std::map<std::string, std::string>> run_memory_;
};

}  // namespace velmora
