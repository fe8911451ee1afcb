#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/proxy_secrets.h"
#include "bridge/command_table.h"
#include "commands/ws_manager_state.h"
#include "websocket/proxy_route.h"

namespace velmora {

// What the web view is told: no proxy, the desktop's, or one proxy URI
// (credentials inside, percent-encoded).
struct WebProxy {
    ProxyMode mode = ProxyMode::direct;
    std::string uri;  // socks5 / http only
};

// The connection settings of the page, applied to the room connections and
// the web view alike. Operations (bridge names), on the main loop:
//   proxy:configure {mode, host, port, username} → {passwordKnown}: the choice
//       for rooms joined from now on; a set user's password comes from the
//       secret store (or this run's memory)
//   proxy:set_password {password} → {stored: "keyring" | "session"} for the
//       configured account; "" forgets it
//   proxy:test {url} → null once a connection to that room's address opened
//       through the configured way, else the failure's text
class ProxyService {
public:
    using ApplyWeb = std::function<void(const WebProxy&)>;

    ProxyService(std::shared_ptr<AppState> state, SystemProxyLookup system_lookup, ApplyWeb apply_web);

    // Adds the three operations; the service must outlive the table.
    void add_to(CommandTable& table);

private:
    void configure(ProxyMode mode, ProxyServer server, const ReplyFn& reply);
    void set_password(const std::string& password, const ReplyFn& reply);
    // Hands the current policy to the manager (in command order) and the web view.
    void apply();
    ProxyAccount account() const;

    std::shared_ptr<AppState> state_;
    std::shared_ptr<const SystemProxyLookup> system_lookup_;
    ApplyWeb apply_web_;
    ProxySecrets secrets_;
    ProxyPolicy policy_;
    std::uint64_t generation_ = 0;  // a look-up answering after a newer configure is dropped
};

// The URI WebKit takes for a SOCKS5 or HTTP proxy.
std::string web_proxy_uri(const ProxyServer& server);
// Reads "direct", "socks5", "http", "system".
std::optional<ProxyMode> proxy_mode_from_name(std::string_view name);

}  // namespace velmora
