#include "websocket/ws_socket.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

namespace velmora {

namespace asio = boost::asio;
using asio::ip::tcp;

asio::awaitable<OpenOutcome> open_ws_socket(const std::string& url, SocketLimits limits, AttemptCanceller& canceller) {
    auto parsed = parse_ws_url(url);
    if (auto* error = std::get_if<std::string>(&parsed)) co_return OpenOutcome{nullptr, *error};
    const WsUrl& target = std::get<WsUrl>(parsed);

    tcp::resolver resolver(co_await asio::this_coro::executor);
    tcp::resolver::results_type endpoints;
    {
        auto armed = canceller.arm([&resolver] { resolver.cancel(); });
        auto [ec, results] = co_await resolver.async_resolve(target.host, std::to_string(target.port),
                                                             asio::as_tuple(asio::use_awaitable));
        if (canceller.cancelled()) co_return OpenOutcome{nullptr, kAttemptCancelled};
        // The resolver's own wording ("Host not found (authoritative)") does not
        // say what failed; the interface and the logs look for this phrase.
        if (ec) co_return OpenOutcome{nullptr, fmt::format("could not resolve to any address: {}:{} ({})",
                                                          target.host, target.port, ec.message())};
        if (results.empty())
            co_return OpenOutcome{nullptr, fmt::format("could not resolve to any address: {}:{}", target.host,
                                                       target.port)};
        endpoints = std::move(results);
    }
    if (target.tls) co_return co_await open_tls_socket(target, endpoints, limits, canceller);
    co_return co_await open_plain_socket(target, endpoints, limits, canceller);
}

}  // namespace velmora
