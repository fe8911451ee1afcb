#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "websocket/ws_url.h"

namespace velmora {

// The person's choice in the connection settings.
enum class ProxyMode { direct, socks5, http, system };

// One proxy server. `password` is a secret: nothing may log or show it.
struct ProxyServer {
    enum class Kind { socks5, http };
    Kind kind = Kind::socks5;
    std::string host;
    std::uint16_t port = 0;
    std::string username;  // empty: no credentials
    std::string password;

    bool has_credentials() const { return !username.empty(); }
    bool operator==(const ProxyServer&) const = default;
};

// The way to one room: straight, or through one proxy server.
using ProxyRoute = std::optional<ProxyServer>;
// A route, or the text of why none can be taken (the connection then fails:
// a proxy that cannot be used never turns into a direct connection).
using RouteOrError = std::variant<ProxyRoute, std::string>;

// Gets the route of one room's URL; runs once, on any thread.
using RouteDone = std::function<void(RouteOrError)>;
// Asks the desktop's proxy settings which route a URL takes ("Proxy del
// sistema"); supplied by the shell. The answer may take seconds (PAC, WPAD),
// so it comes later through `done` and no thread waits for it.
using SystemProxyLookup = std::function<void(const std::string& url, RouteDone done)>;

// What the connection settings say, as the connection tasks see it. Copied
// into each task when a room is joined: a change applies to rooms joined
// afterwards.
struct ProxyPolicy {
    ProxyMode mode = ProxyMode::direct;
    ProxyServer server;                                      // socks5 / http
    bool password_missing = false;                           // a user is set but its password is not known in this run
    std::shared_ptr<const SystemProxyLookup> system_lookup;  // system

    // The route for one room's URL: at once (on the calling thread) for a
    // way of its own, once the desktop has answered for the system's.
    void route_for(const std::string& url, RouteDone done) const;
};

// "socks5://user:password@host:port", "socks://…", "http://…" or "direct://"
// (the forms GIO's proxy resolver answers with) as a route. Other schemes
// are an error: nothing is sent through a proxy we cannot speak.
RouteOrError parse_proxy_uri(const std::string& uri);

// Error texts shown as the room's status; each starts with "Proxy: ".
namespace proxy_errors {
inline constexpr const char* kRefused = "Proxy: conexión rechazada";
inline constexpr const char* kNotFound = "Proxy: no se encuentra el servidor del proxy";
inline constexpr const char* kNoAnswer = "Proxy: el proxy no responde";
inline constexpr const char* kClosed = "Proxy: el proxy cerró la conexión";
inline constexpr const char* kBadReply = "Proxy: respuesta no válida del proxy";
inline constexpr const char* kCredentialsRejected = "Proxy: usuario o contraseña rechazados";
inline constexpr const char* kCredentialsNeeded = "Proxy: el proxy pide usuario y contraseña";
inline constexpr const char* kPasswordMissing = "Proxy: falta la contraseña del proxy";
inline constexpr const char* kNoServer = "Proxy: falta el servidor del proxy";
inline constexpr const char* kUnsupported = "Proxy: tipo de proxy no admitido";
inline constexpr const char* kBadHost = "Proxy: el nombre de la sala no es un nombre de servidor válido";
}  // namespace proxy_errors

}  // namespace velmora
