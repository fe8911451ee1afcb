#include "websocket/proxy_route.h"

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

namespace velmora {

void ProxyPolicy::route_for(const std::string& url, RouteDone done) const {
    switch (mode) {
        case ProxyMode::direct:
            return done(ProxyRoute{});
        case ProxyMode::socks5:
        case ProxyMode::http:
            if (server.host.empty() || server.port == 0) return done(std::string(proxy_errors::kNoServer));
            if (password_missing) return done(std::string(proxy_errors::kPasswordMissing));
            return done(ProxyRoute{server});
        case ProxyMode::system:
            if (!system_lookup || !*system_lookup) return done(std::string(proxy_errors::kUnsupported));
            return (*system_lookup)(url, std::move(done));
    }
    done(std::string(proxy_errors::kUnsupported));
}

RouteOrError parse_proxy_uri(const std::string& uri) {
    auto parsed = boost::urls::parse_uri(uri);
    if (!parsed) return std::string(proxy_errors::kUnsupported);
    const boost::urls::url_view& u = *parsed;
    const std::string scheme = u.scheme();
    using boost::urls::grammar::ci_is_equal;
    if (ci_is_equal(scheme, "direct")) return ProxyRoute{};

    ProxyServer server;
    // "socks://" is what desktop settings name a SOCKS proxy; both ends here
    // speak version 5, which lets the proxy resolve the room's name.
    if (ci_is_equal(scheme, "socks5") || ci_is_equal(scheme, "socks5h") || ci_is_equal(scheme, "socks"))
        server.kind = ProxyServer::Kind::socks5;
    else if (ci_is_equal(scheme, "http"))
        server.kind = ProxyServer::Kind::http;
    else
        return std::string(proxy_errors::kUnsupported);

    if (!u.has_authority() || u.encoded_host().empty()) return std::string(proxy_errors::kNoServer);
    // A path right after the authority without '/' is the rest of a host the
    // URL reader cut short ("127.0.0.1.5:1080"): not a server we can name.
    if (!u.encoded_path().empty() && !u.encoded_path().starts_with('/')) return std::string(proxy_errors::kNoServer);
    server.host = u.host_type() == boost::urls::host_type::name ? std::string(u.host()) : std::string(u.host_address());
    if (u.has_port() && !u.port().empty()) {
        const auto port = u.port_number();
        if (port == 0) return std::string(proxy_errors::kNoServer);
        server.port = port;
    } else {
        server.port = server.kind == ProxyServer::Kind::http ? 8080 : 1080;
    }
    if (u.has_userinfo()) {
        server.username = u.user();
        server.password = u.password();
    }
    return ProxyRoute{std::move(server)};
}

}  // namespace velmora
