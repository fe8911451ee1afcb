#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "websocket/proxy_route.h"

namespace velmora {

// The opening of a tunnel through a proxy, on a TCP connection to the proxy:
// SOCKS5 (RFC 1928, user and password by RFC 1929) with the room's name
// handed over unresolved, or an HTTP CONNECT request. Nothing is read past
// the proxy's answer, so the room's own protocol (TLS, WebSocket) starts
// right after.
//
// The error text on failure (one of the "Proxy: …" texts), nothing on success.
boost::asio::awaitable<std::optional<std::string>> proxy_handshake(boost::asio::ip::tcp::socket& socket,
                                                                   const ProxyServer& proxy, const WsUrl& target);

// The messages of both handshakes, kept apart from the I/O for the unit suites.
namespace socks5 {
// Offers "no authentication", or only "user and password" when credentials are set.
std::string greeting(bool with_credentials);
// RFC 1929 request; an error text when a field is empty or longer than 255 bytes.
std::variant<std::string, std::string> auth_request(const std::string& username, const std::string& password);
// CONNECT with the address as written in the URL: IPv4 or IPv6 literals as
// addresses, a name as a name (the proxy resolves it).
std::variant<std::string, std::string> connect_request(const WsUrl& target);
// The text for a reply code other than success.
std::string reply_error(std::uint8_t code);
}  // namespace socks5

namespace http_connect {
std::string request(const WsUrl& target, const ProxyServer& proxy);
// Checks the response head (status line and headers, up to the blank line);
// nothing when the tunnel is open.
std::optional<std::string> check_response(std::string_view head, bool sent_credentials);
}  // namespace http_connect

}  // namespace velmora
