// wss:// connections: the only place the TLS Beast stream is instantiated.
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "websocket/await_result.h"
#include "websocket/tls_trust.h"
#include "websocket/ws_socket_beast.h"

namespace velmora {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;

using TlsSocket = BeastWsSocket<ssl::stream<beast::tcp_stream>>;

asio::awaitable<OpenOutcome> open_tls_socket(const WsUrl& url, asio::ip::tcp::socket transport, SocketLimits limits,
                                             AttemptCanceller& canceller) {
    auto made = make_client_tls_context();
    if (auto* error = std::get_if<std::string>(&made)) co_return OpenOutcome{nullptr, *error};
    auto ctx = std::get<std::shared_ptr<ssl::context>>(std::move(made));

    auto socket = std::make_unique<TlsSocket>(ctx, std::move(transport), *ctx);
    auto& ws = socket->stream();
    auto armed = canceller.arm([&ws] { beast::get_lowest_layer(ws).cancel(); });

    if (auto error = prepare_tls_client(ws.next_layer().native_handle(), url.host, url.host_is_ip); !error.empty())
        co_return OpenOutcome{nullptr, error};

    // Same limit as the WebSocket handshake that follows.
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(30));
    auto [tls_ec] = co_await ws.next_layer().async_handshake(ssl::stream_base::client, kAwaitResult);
    beast::get_lowest_layer(ws).expires_never();
    if (canceller.cancelled()) co_return OpenOutcome{nullptr, kAttemptCancelled};
    if (tls_ec) co_return OpenOutcome{nullptr, tls_failure_text(ws.next_layer().native_handle(), tls_ec)};

    auto handshake_ec = co_await client_handshake(ws, url);
    if (canceller.cancelled()) co_return OpenOutcome{nullptr, kAttemptCancelled};
    if (handshake_ec) co_return OpenOutcome{nullptr, handshake_ec.message()};
    socket->watch(limits);
    co_return OpenOutcome{std::move(socket), {}};
}

}  // namespace velmora
