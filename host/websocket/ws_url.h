#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace velmora {

// What a connection attempt needs from a ws:// or wss:// URL.
struct WsUrl {
    bool tls = false;
    std::string host;         // for resolving: no brackets around an IPv6 literal
    bool host_is_ip = false;  // literal address: no SNI, IP check instead of name check
    std::uint16_t port = 0;   // 80 / 443 when the URL names none
    std::string host_header;  // Host request header: the URL's host, plus ":port" if it had one
    std::string target;       // path and query, "/" when empty

    bool operator==(const WsUrl&) const = default;
};

// A usable WebSocket URL, or the error text explaining why it is not.
std::variant<WsUrl, std::string> parse_ws_url(const std::string& url);

}  // namespace velmora
