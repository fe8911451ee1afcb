#include "websocket/ws_socket.h"

#include <optional>

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "websocket/await_result.h"
#include "websocket/host_name.h"
#include "websocket/proxy_handshake.h"

namespace velmora {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

struct Resolved {
    tcp::resolver::results_type endpoints;
    boost::system::error_code ec;
};

asio::awaitable<Resolved> resolve(const std::string& host, std::uint16_t port, AttemptCanceller& canceller) {
    tcp::resolver resolver(co_await asio::this_coro::executor);
    auto armed = canceller.arm([&resolver] { resolver.cancel(); });
    auto [ec, results] = co_await resolver.async_resolve(host, std::to_string(port), kAwaitResult);
    if (!ec && results.empty()) ec = asio::error::host_not_found;
    co_return Resolved{std::move(results), ec};
}

// No time limit here beyond the system's own connect timeout.
asio::awaitable<boost::system::error_code> connect(tcp::socket& socket, const tcp::resolver::results_type& endpoints,
                                                   AttemptCanceller& canceller) {
    auto armed = canceller.arm([&socket] { socket.cancel(); });
    auto [ec, endpoint] = co_await asio::async_connect(socket, endpoints, kAwaitResult);
    (void)endpoint;
    co_return ec;
}

std::string proxy_connect_error(const boost::system::error_code& ec) {
    if (ec == asio::error::connection_refused) return proxy_errors::kRefused;
    if (ec == asio::error::timed_out) return proxy_errors::kNoAnswer;
    return fmt::format("Proxy: {}", ec.message());
}

asio::awaitable<TransportOutcome> direct_transport(const WsUrl& target, AttemptCanceller& canceller) {
    auto resolved = co_await resolve(target.host, target.port, canceller);
    if (canceller.cancelled()) co_return TransportOutcome{std::nullopt, kAttemptCancelled};
    // The resolver's own wording ("Host not found (authoritative)") does not
    // say what failed; the interface and the logs look for this phrase.
    if (resolved.ec)
        co_return TransportOutcome{std::nullopt, fmt::format("could not resolve to any address: {}:{} ({})",
                                                             target.host, target.port, resolved.ec.message())};
    tcp::socket socket(co_await asio::this_coro::executor);
    auto ec = co_await connect(socket, resolved.endpoints, canceller);
    if (canceller.cancelled()) co_return TransportOutcome{std::nullopt, kAttemptCancelled};
    if (ec) co_return TransportOutcome{std::nullopt, ec.message()};
    co_return TransportOutcome{std::move(socket), {}};
}

// Only the proxy's own address is looked up here; the room's name goes to
// the proxy as written.
asio::awaitable<TransportOutcome> proxied_transport(const WsUrl& target, const ProxyServer& proxy,
                                                    AttemptCanceller& canceller) {
    // The proxy's own name comes from the settings or the desktop: the same
    // check as a room's (a NUL would cut it short in the resolver).
    std::string proxy_host = proxy.host;
    boost::system::error_code literal;
    (void)asio::ip::make_address(proxy.host, literal);
    if (literal) {
        auto name = outgoing_host_name(proxy.host);
        if (name.index() != 0) co_return TransportOutcome{std::nullopt, proxy_errors::kNotFound};
        proxy_host = std::get<0>(std::move(name));
    }
    auto resolved = co_await resolve(proxy_host, proxy.port, canceller);
    if (canceller.cancelled()) co_return TransportOutcome{std::nullopt, kAttemptCancelled};
    if (resolved.ec) co_return TransportOutcome{std::nullopt, proxy_errors::kNotFound};
    tcp::socket socket(co_await asio::this_coro::executor);
    auto ec = co_await connect(socket, resolved.endpoints, canceller);
    if (canceller.cancelled()) co_return TransportOutcome{std::nullopt, kAttemptCancelled};
    if (ec) co_return TransportOutcome{std::nullopt, proxy_connect_error(ec)};

    std::optional<std::string> error;
    {
        auto armed = canceller.arm([&socket] { socket.cancel(); });
        error = co_await proxy_handshake(socket, proxy, target);
    }
    if (canceller.cancelled()) co_return TransportOutcome{std::nullopt, kAttemptCancelled};
    if (error) co_return TransportOutcome{std::nullopt, std::move(*error)};
    co_return TransportOutcome{std::move(socket), {}};
}

// Waits for the route without holding a thread: a desktop lookup that takes
// seconds delays this room alone. A stop cuts the wait short.
asio::awaitable<RouteOrError> await_route(const ProxyPolicy& proxy, std::string url, AttemptCanceller& canceller) {
    struct Answer {
        explicit Answer(const asio::any_io_executor& executor) : wait(executor) {}
        asio::steady_timer wait;
        std::optional<RouteOrError> route;
    };
    const auto executor = co_await asio::this_coro::executor;
    auto answer = std::make_shared<Answer>(executor);
    proxy.route_for(url, [answer, executor](RouteOrError route) {
        asio::post(executor, [answer, route = std::move(route)]() mutable {
            answer->route = std::move(route);
            answer->wait.cancel();
        });
    });
    {
        auto armed = canceller.arm([answer] { answer->wait.cancel(); });
        while (!answer->route && !canceller.cancelled()) {
            answer->wait.expires_at(asio::steady_timer::time_point::max());
            co_await answer->wait.async_wait(kAwaitResult);
        }
    }
    RouteOrError route = answer->route ? std::move(*answer->route) : RouteOrError(std::string(kAttemptCancelled));
    co_return route;
}

}  // namespace

asio::awaitable<TransportOutcome> open_transport(const WsUrl& target, const ProxyPolicy& proxy,
                                                 AttemptCanceller& canceller) {
    // parse_ws_url already refuses such names; this guards every other way a
    // target is built, for the direct and the proxied way alike.
    if (!target.host_is_ip && !is_outgoing_host_name(target.host))
        co_return TransportOutcome{std::nullopt, "URL error: invalid host name"};
    // Named, not a temporary: a temporary among a co_await's arguments is not safe with g++ 12.
    const std::string url = fmt::format(
        "{}://{}:{}", target.tls ? "wss" : "ws",
        target.host_is_ip && target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host,
        target.port);
    auto route = co_await await_route(proxy, url, canceller);
    if (auto* error = std::get_if<std::string>(&route)) co_return TransportOutcome{std::nullopt, *error};
    if (const auto& server = std::get<ProxyRoute>(route))
        co_return co_await proxied_transport(target, *server, canceller);
    co_return co_await direct_transport(target, canceller);
}

asio::awaitable<OpenOutcome> open_ws_socket(const std::string& url, SocketLimits limits, const ProxyPolicy& proxy,
                                            AttemptCanceller& canceller) {
    auto parsed = parse_ws_url(url);
    if (auto* error = std::get_if<std::string>(&parsed)) co_return OpenOutcome{nullptr, *error};
    const WsUrl& target = std::get<WsUrl>(parsed);

    auto transport = co_await open_transport(target, proxy, canceller);
    if (!transport.socket) co_return OpenOutcome{nullptr, std::move(transport.error)};
    if (target.tls) co_return co_await open_tls_socket(target, std::move(*transport.socket), limits, canceller);
    co_return co_await open_plain_socket(target, std::move(*transport.socket), limits, canceller);
}

namespace {

// A person waits for the answer: past this, the try counts as failed.
constexpr std::chrono::seconds kProbeLimit{20};

asio::awaitable<void> probe(std::string url, ProxyPolicy proxy, std::function<void(std::optional<std::string>)> done) {
    auto parsed = parse_ws_url(url);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        done(*error);
        co_return;
    }
    AttemptCanceller canceller;
    asio::steady_timer limit(co_await asio::this_coro::executor);
    limit.expires_after(kProbeLimit);
    auto finished = std::make_shared<bool>(false);
    limit.async_wait([&canceller, finished](const boost::system::error_code& ec) {
        if (!ec && !*finished) canceller.cancel();
    });
    auto transport = co_await open_transport(std::get<WsUrl>(parsed), proxy, canceller);
    *finished = true;
    limit.cancel();
    if (canceller.cancelled()) {
        done(std::string(proxy_errors::kNoAnswer));
        co_return;
    }
    if (!transport.socket) {
        done(std::move(transport.error));
        co_return;
    }
    boost::system::error_code ignored;
    transport.socket->shutdown(tcp::socket::shutdown_both, ignored);
    transport.socket->close(ignored);
    done(std::nullopt);
}

}  // namespace

void probe_transport(const asio::any_io_executor& executor, std::string url, ProxyPolicy proxy,
                     std::function<void(std::optional<std::string>)> done) {
    asio::co_spawn(asio::make_strand(executor), probe(std::move(url), std::move(proxy), std::move(done)),
                   asio::detached);
}

}  // namespace velmora
