// Plain ws:// connections: the only place the plain Beast stream is instantiated.
#include <boost/asio/this_coro.hpp>

#include "websocket/ws_socket_beast.h"

namespace velmora {

namespace asio = boost::asio;
namespace beast = boost::beast;

using PlainSocket = BeastWsSocket<beast::tcp_stream>;

asio::awaitable<OpenOutcome> open_plain_socket(const WsUrl& url, const asio::ip::tcp::resolver::results_type& endpoints,
                                               SocketLimits limits, AttemptCanceller& canceller) {
    auto socket = std::make_unique<PlainSocket>(nullptr, co_await asio::this_coro::executor);
    auto& ws = socket->stream();
    auto armed = canceller.arm([&ws] { beast::get_lowest_layer(ws).cancel(); });

    // No time limit here beyond the system's own connect timeout.
    auto [connect_ec, endpoint] =
        co_await beast::get_lowest_layer(ws).async_connect(endpoints, asio::as_tuple(asio::use_awaitable));
    (void)endpoint;
    if (canceller.cancelled()) co_return OpenOutcome{nullptr, kAttemptCancelled};
    if (connect_ec) co_return OpenOutcome{nullptr, connect_ec.message()};

    auto handshake_ec = co_await client_handshake(ws, url);
    if (canceller.cancelled()) co_return OpenOutcome{nullptr, kAttemptCancelled};
    if (handshake_ec) co_return OpenOutcome{nullptr, handshake_ec.message()};
    socket->watch(limits);
    co_return OpenOutcome{std::move(socket), {}};
}

}  // namespace velmora
