#include "websocket/ws_url.h"

#include <fmt/format.h>
#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include "websocket/host_name.h"

namespace velmora {

std::variant<WsUrl, std::string> parse_ws_url(const std::string& url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return fmt::format("URL error: invalid URL '{}' (syntax error: {})", url, parsed.error().message());
    const boost::urls::url_view& u = *parsed;

    WsUrl out;
    const std::string scheme = u.scheme();
    // Scheme names are case-insensitive; parse_uri keeps them as written.
    if (boost::urls::grammar::ci_is_equal(scheme, "ws"))
        out.tls = false;
    else if (boost::urls::grammar::ci_is_equal(scheme, "wss"))
        out.tls = true;
    else
        return fmt::format("URL error: unsupported URL scheme '{}' (only ws and wss are supported)", scheme);

    if (!u.has_authority() || u.encoded_host().empty()) return fmt::format("URL error: no host name in URL '{}'", url);
    // After an authority the path is empty or starts with '/'. Boost.URL takes
    // "127.0.0.1%00.x:5" or "127.0.0.1.5:7" as the address 127.0.0.1 and the
    // rest as a path: the room would be reached on another host and port.
    if (!u.encoded_path().empty() && !u.encoded_path().starts_with('/'))
        return fmt::format("URL error: invalid host name in URL '{}'", url);
    // User information, if any, is ignored: the handshake carries no credentials.

    switch (u.host_type()) {
        case boost::urls::host_type::ipv4:
        case boost::urls::host_type::ipv6:
            out.host = u.host_address();  // an IPv6 address without its brackets
            out.host_is_ip = true;
            break;
        case boost::urls::host_type::name: {
            // Percent-decoded, so it can hold anything: only a real host name goes on.
            auto name = outgoing_host_name(u.host());
            if (name.index() != 0) return fmt::format("URL error: invalid host name in URL '{}'", url);
            out.host = std::get<0>(std::move(name));
            break;
        }
        default:
            return fmt::format("URL error: unsupported host in URL '{}'", url);
    }

    if (u.has_port()) {
        const std::string port_text = u.port();
        if (port_text.empty()) return fmt::format("URL error: empty port in URL '{}'", url);
        unsigned long port = 0;
        for (char c : port_text) {
            port = port * 10 + static_cast<unsigned long>(c - '0');
            if (port > 65535) return fmt::format("URL error: invalid port '{}' in URL '{}'", port_text, url);
        }
        out.port = static_cast<std::uint16_t>(port);
    } else {
        out.port = out.tls ? 443 : 80;
    }
    // The name as it goes out (ASCII); a literal as written, brackets and all.
    out.host_header = out.host_is_ip ? std::string(u.encoded_host()) : out.host;
    if (u.has_port()) out.host_header += fmt::format(":{}", u.port());

    const std::string path = u.encoded_path().empty() ? std::string(1, '/') : std::string(u.encoded_path());
    out.target = u.has_query() ? fmt::format("{}?{}", path, std::string_view(u.encoded_query())) : path;
    return out;
}

}  // namespace velmora
