// Plain ws:// connections: the only place the plain Beast stream is instantiated.
#include "websocket/ws_socket_beast.h"

namespace velmora {

namespace asio = boost::asio;
namespace beast = boost::beast;

using PlainSocket = BeastWsSocket<beast::tcp_stream>;

// Takes over an already connected socket and returns it as an open WebSocket, or a null socket
// with an error text.
asio::awaitable<OpenOutcome> open_plain_socket(const WsUrl& url, asio::ip::tcp::socket transport, SocketLimits limits,
                                               AttemptCanceller& canceller) {
    // The plain stream borrows nothing, so there is nothing to keep alive.
    auto socket = std::make_unique<PlainSocket>(nullptr, std::move(transport));
    auto& ws = socket->stream();
    auto armed = canceller.arm([&ws] { beast::get_lowest_layer(ws).cancel(); });

    auto handshake_ec = co_await client_handshake(ws, url);
    // Tested before the error code, since a cancelled handshake also ends with an error.
    if (canceller.cancelled()) co_return OpenOutcome{nullptr, kAttemptCancelled};
    if (handshake_ec) co_return OpenOutcome{nullptr, handshake_ec.message()};
    socket->watch(limits);
    co_return OpenOutcome{std::move(socket), {}};
}

}  // namespace velmora
