#include "websocket/proxy_handshake.h"

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "websocket/await_result.h"
#include "websocket/host_name.h"

namespace velmora {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Same limit as the WebSocket handshake that follows.
constexpr std::chrono::seconds kHandshakeLimit{30};
// A CONNECT answer's head larger than this is no proxy's answer.
constexpr std::size_t kMaxResponseHead = std::size_t{16} * 1024;

// An IPv6 literal needs brackets to keep its colons apart from the port's: "::1" with port 443
// gives "[::1]:443".
std::string host_and_port(const WsUrl& target) {
    const bool ipv6 = target.host_is_ip && target.host.find(':') != std::string::npos;
    return ipv6 ? fmt::format("[{}]:{}", target.host, target.port) : fmt::format("{}:{}", target.host, target.port);
}

std::string base64(std::string_view bytes) {
    // Four characters for every started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends. Five bytes need 4 * 2 + 1 = 9; the call returns 8, and the resize
    // below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Closes the socket's pending operations when the handshake takes too long.
// Shared with the timer's handler, which may run after the handshake ended.
struct Deadline {
    // Not owned. The timer's handler uses it only while finished is false, since the caller's
    // socket may be gone after the handshake.
    tcp::socket* socket;
    bool finished = false;
    bool expired = false;
};

std::string io_error(const boost::system::error_code& ec, const Deadline& deadline) {
    // Tested first: the timer's cancel makes the pending operation fail as aborted, and that must
    // be reported as a proxy that did not answer.
    if (deadline.expired) return proxy_errors::kNoAnswer;
    if (ec == asio::error::eof || ec == asio::error::connection_reset) return proxy_errors::kClosed;
    return fmt::format("Proxy: {}", ec.message());
}

// Writes all of `bytes`; the error's text when the write fails.
template <typename Bytes>
asio::awaitable<std::optional<std::string>> write_all(tcp::socket& socket, const Bytes& bytes,
                                                      const Deadline& deadline) {
    auto [ec, n] = co_await asio::async_write(socket, asio::buffer(bytes), kAwaitResult);
    (void)n;
    if (ec) co_return io_error(ec, deadline);
    co_return std::nullopt;
}

// Fills `bytes` from the socket; the error's text when the read fails.
template <typename Bytes>
asio::awaitable<std::optional<std::string>> read_exactly(tcp::socket& socket, Bytes& bytes, const Deadline& deadline) {
    auto [ec, n] = co_await asio::async_read(socket, asio::buffer(bytes), kAwaitResult);
    (void)n;
    if (ec) co_return io_error(ec, deadline);
    co_return std::nullopt;
}

asio::awaitable<std::optional<std::string>> socks5_handshake(tcp::socket& socket, const ProxyServer& proxy,
                                                             const WsUrl& target, const Deadline& deadline) {
    auto request = socks5::connect_request(target);
    if (auto* error = std::get_if<1>(&request)) co_return *error;

    const std::string hello = socks5::greeting(proxy.has_credentials());
    if (auto error = co_await write_all(socket, hello, deadline)) co_return error;
    std::array<std::uint8_t, 2> choice{};
    if (auto error = co_await read_exactly(socket, choice, deadline)) co_return error;
    if (choice[0] != 0x05) co_return proxy_errors::kBadReply;
    if (choice[1] == 0xFF)
        co_return proxy.has_credentials() ? proxy_errors::kCredentialsRejected : proxy_errors::kCredentialsNeeded;
    if (choice[1] == 0x02) {
        if (!proxy.has_credentials()) co_return proxy_errors::kCredentialsNeeded;
        auto auth = socks5::auth_request(proxy.username, proxy.password);
        if (auto* error = std::get_if<1>(&auth)) co_return *error;
        const std::string& bytes = std::get<0>(auth);
        if (auto error = co_await write_all(socket, bytes, deadline)) co_return error;
        std::array<std::uint8_t, 2> status{};
        if (auto error = co_await read_exactly(socket, status, deadline)) co_return error;
        if (status[0] != 0x01) co_return proxy_errors::kBadReply;
        if (status[1] != 0x00) co_return proxy_errors::kCredentialsRejected;
    } else if (choice[1] != 0x00 || proxy.has_credentials()) {
        // We offered exactly one method; anything else is not an answer to us.
        co_return proxy_errors::kBadReply;
    }

    const std::string& connect = std::get<0>(request);
    if (auto error = co_await write_all(socket, connect, deadline)) co_return error;
    // Version and reply code first: a proxy may close right after a refusal.
    std::array<std::uint8_t, 2> reply{};
    if (auto error = co_await read_exactly(socket, reply, deadline)) co_return error;
    if (reply[0] != 0x05) co_return proxy_errors::kBadReply;
    if (reply[1] != 0x00) co_return socks5::reply_error(reply[1]);
    std::array<std::uint8_t, 3> head{};  // reserved, address type, first address byte
    if (auto error = co_await read_exactly(socket, head, deadline)) co_return error;
    // The bound address and port follow; read them whole so the stream starts clean.
    std::size_t rest = 0;
    switch (head[1]) {
        case 0x01:
            rest = 4 - 1 + 2;
            break;
        case 0x04:
            rest = 16 - 1 + 2;
            break;
        case 0x03:
            rest = std::size_t{head[2]} + 2;
            break;
        default:
            co_return proxy_errors::kBadReply;
    }
    std::vector<std::uint8_t> bound(rest);
    if (auto error = co_await read_exactly(socket, bound, deadline)) co_return error;
    co_return std::nullopt;
}

// Reads the answer's head one byte at a time: whatever follows the blank line
// belongs to the room and must stay in the socket.
asio::awaitable<std::optional<std::string>> http_handshake(tcp::socket& socket, const ProxyServer& proxy,
                                                           const WsUrl& target, const Deadline& deadline) {
    const std::string request = http_connect::request(target, proxy);
    if (auto error = co_await write_all(socket, request, deadline)) co_return error;
    std::string head;
    std::array<char, 1> byte{};
    while (!head.ends_with("\r\n\r\n")) {
        if (head.size() >= kMaxResponseHead) co_return proxy_errors::kBadReply;
        if (auto error = co_await read_exactly(socket, byte, deadline)) co_return error;
        head.push_back(byte[0]);
    }
    co_return http_connect::check_response(head, proxy.has_credentials());
}

}  // namespace

asio::awaitable<std::optional<std::string>> proxy_handshake(tcp::socket& socket, const ProxyServer& proxy,
                                                            const WsUrl& target) {
    // Whatever built the target, no name outside host-name bytes reaches the proxy.
    if (!target.host_is_ip && !is_outgoing_host_name(target.host)) co_return std::string(proxy_errors::kBadHost);
    auto deadline = std::make_shared<Deadline>(Deadline{&socket});
    asio::steady_timer timer(socket.get_executor());
    timer.expires_after(kHandshakeLimit);
    timer.async_wait([deadline](const boost::system::error_code& ec) {
        if (ec || deadline->finished) return;
        deadline->expired = true;
        deadline->socket->cancel();
    });
    std::optional<std::string> result;
    if (proxy.kind == ProxyServer::Kind::socks5)
        result = co_await socks5_handshake(socket, proxy, target, *deadline);
    else
        result = co_await http_handshake(socket, proxy, target, *deadline);
    deadline->finished = true;
    timer.cancel();
    co_return result;
}

namespace socks5 {

// Version 5, a count of one method, then the method: 2 for username and password, 0 for none. The
// explicit length of 3 keeps the final zero byte, which would otherwise end the string after two.
std::string greeting(bool with_credentials) {
    return with_credentials ? std::string("\x05\x01\x02", 3) : std::string("\x05\x01\x00", 3);
}

std::variant<std::string, std::string> auth_request(const std::string& username, const std::string& password) {
    // Each length travels in a single byte, so 255 is the largest that fits; a longer value would
    // be cut to its low eight bits and misframe the message.
    if (username.empty() || username.size() > 255 || password.empty() || password.size() > 255)
        return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                      "Proxy: usuario y contraseña deben tener de 1 a 255 bytes");
    std::string out;
    out.push_back('\x01');
    out.push_back(static_cast<char>(username.size()));
    out += username;
    out.push_back(static_cast<char>(password.size()));
    out += password;
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(out));
}

std::variant<std::string, std::string> connect_request(const WsUrl& target) {
    std::string out("\x05\x01\x00", 3);
    boost::system::error_code ec;
    const auto address = target.host_is_ip ? asio::ip::make_address(target.host, ec) : asio::ip::address();
    if (target.host_is_ip && !ec && address.is_v4()) {
        out.push_back('\x01');
        const auto bytes = address.to_v4().to_bytes();
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else if (target.host_is_ip && !ec && address.is_v6()) {
        out.push_back('\x04');
        const auto bytes = address.to_v6().to_bytes();
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        if (!is_outgoing_host_name(target.host))
            return std::variant<std::string, std::string>(std::in_place_index<1>, proxy_errors::kBadHost);
        if (target.host.size() > 255)
            return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                          "Proxy: el nombre de la sala es demasiado largo");
        out.push_back('\x03');
        out.push_back(static_cast<char>(target.host.size()));
        out += target.host;
    }
    out.push_back(static_cast<char>(target.port >> 8));
    out.push_back(static_cast<char>(target.port & 0xFF));
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(out));
}

std::string reply_error(std::uint8_t code) {
    switch (code) {
        case 0x01:
            return "Proxy: fallo general del proxy";
        case 0x02:
            return "Proxy: el proxy no permite esta conexión";
        case 0x03:
            return "Proxy: red inaccesible desde el proxy";
        case 0x04:
            return "Proxy: la sala no es accesible desde el proxy";
        case 0x05:
            return "Proxy: la sala rechazó la conexión";
        case 0x06:
            return "Proxy: tiempo agotado en el proxy";
        case 0x07:
            return "Proxy: orden no admitida por el proxy";
        case 0x08:
            return "Proxy: tipo de dirección no admitido por el proxy";
        default:
            // The code prints as a number, not a character, so 9 gives "Proxy: error 9 del proxy".
            return fmt::format("Proxy: error {} del proxy", code);
    }
}

}  // namespace socks5

namespace http_connect {

std::string request(const WsUrl& target, const ProxyServer& proxy) {
    const std::string authority = host_and_port(target);
    std::string out = fmt::format("CONNECT {0} HTTP/1.1\r\nHost: {0}\r\n", authority);
    // Credentials go with the first request, without waiting for a 407 challenge, so one exchange
    // is enough.
    if (proxy.has_credentials())
        out += fmt::format("Proxy-Authorization: Basic {}\r\n", base64(proxy.username + ":" + proxy.password));
    out += "\r\n";
    return out;
}

std::optional<std::string> check_response(std::string_view head, bool sent_credentials) {
    // "HTTP/1.1 200 Connection established"
    if (!head.starts_with("HTTP/1.") || head.size() < 12 || head[8] != ' ') return proxy_errors::kBadReply;
    int status = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (head[i] < '0' || head[i] > '9') return proxy_errors::kBadReply;
        status = status * 10 + (head[i] - '0');
    }
    // Exactly three digits: "2000" or "200x" is no status 200.
    if (head.size() > 12 && head[12] != ' ' && head[12] != '\r') return proxy_errors::kBadReply;
    if (status >= 200 && status < 300) return std::nullopt;
    switch (status) {
        case 407:
            return sent_credentials ? proxy_errors::kCredentialsRejected : proxy_errors::kCredentialsNeeded;
        case 403:
            return "Proxy: el proxy no permite esta conexión";
        case 502:
        case 503:
        case 504:
            return "Proxy: la sala no es accesible desde el proxy";
        default:
            return fmt::format("Proxy: el proxy respondió HTTP {}", status);
    }
}

}  // namespace http_connect

}  // namespace velmora
