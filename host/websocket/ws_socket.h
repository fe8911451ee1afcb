#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "websocket/attempt_canceller.h"
#include "websocket/proxy_route.h"
#include "websocket/ws_url.h"

namespace velmora {

// The largest message we read. The biggest the rooms send in one frame is a
// whole picture or voice clip (up to a minute) as Base64 in rooms that take
// media in one packet; media pieces are 30,000 UTF-16 units, avatars one
// small picture. A larger frame is a read error.
inline constexpr std::size_t kMaxMessageBytes = 2u << 20;

// One item from the receiving side of an open WebSocket.
struct ReadOutcome {
    enum class Kind {
        text,     // a text message; `text` holds it
        ignored,  // binary message (ping, pong and close control frames are handled by the client)
        closed,   // the close handshake ended the stream
        ended,    // the stream ended without a close frame (the peer went away)
        error,    // reading failed; `text` holds the error's text
    };
    Kind kind = Kind::error;
    std::string text;
};

// An open WebSocket (plain or TLS) after a successful client handshake.
// Every member must be used from the strand of the coroutine that opened it.
// One read and one write may be in flight at the same time.
class WsSocket {
public:
    virtual ~WsSocket() = default;

    // Next message. Never cancel a pending read: it would close the socket.
    virtual boost::asio::awaitable<ReadOutcome> read() = 0;
    // Sends one text frame; the error's text on failure.
    virtual boost::asio::awaitable<std::optional<std::string>> write_text(const std::string& text) = 0;
    // While no read is pending on purpose (the page is behind), silence is
    // ours, not the server's: the silence limit is suspended until resumed.
    virtual void suspend_silence_limit() = 0;
    virtual void resume_silence_limit() = 0;
    // Sends a WebSocket ping; the error's text on failure. Its answer, like
    // every frame that arrives, counts as activity.
    virtual boost::asio::awaitable<std::optional<std::string>> ping() = 0;
    // How many frames (messages and control frames) have arrived so far, and
    // a hook called on the strand as each one arrives.
    virtual std::uint64_t activity() const = 0;
    virtual void on_activity(std::function<void()> hook) = 0;
    // Normal close handshake (bounded by the client's close timeout).
    virtual boost::asio::awaitable<void> close() = 0;
    // Closes the transport at once; pending operations fail.
    virtual void abort() = 0;
    virtual bool is_open() const = 0;
};

struct OpenOutcome {
    std::unique_ptr<WsSocket> socket;  // null on failure
    std::string error;                 // the failure's text
};

// How an open socket watches its peer.
struct SocketLimits {
    // No frame (and no answer to the ping sent halfway) for this long fails
    // the read with a timeout.
    std::chrono::milliseconds silence_limit;
};

// A TCP connection that carries the room's bytes: straight to the room, or
// a tunnel through the proxy the policy names.
struct TransportOutcome {
    std::optional<boost::asio::ip::tcp::socket> socket;  // empty on failure
    std::string error;                                   // the failure's text
};

// Resolve and connect to the room, or to the proxy and open the tunnel. With
// a proxy set, the room's name is never looked up here and a failing proxy is
// the attempt's failure: there is no direct way round it.
boost::asio::awaitable<TransportOutcome> open_transport(const WsUrl& target, const ProxyPolicy& proxy,
                                                        AttemptCanceller& canceller);

// Opens the transport to `url` and closes it again, at most 20 s: "does the
// way to this room work with these settings?". `done` gets nothing on
// success, the error text otherwise, on a thread of the executor.
void probe_transport(const boost::asio::any_io_executor& executor, std::string url, ProxyPolicy proxy,
                     std::function<void(std::optional<std::string>)> done);

// One connection attempt: parse the URL, open the transport (above), TLS for
// wss, WebSocket handshake. Cancelling `canceller` aborts it.
boost::asio::awaitable<OpenOutcome> open_ws_socket(const std::string& url, SocketLimits limits,
                                                   const ProxyPolicy& proxy, AttemptCanceller& canceller);

// The stream-specific steps on a connected transport, each in its own
// translation unit (Beast's stream instantiations are expensive to compile).
boost::asio::awaitable<OpenOutcome> open_plain_socket(const WsUrl& url, boost::asio::ip::tcp::socket transport,
                                                      SocketLimits limits, AttemptCanceller& canceller);
boost::asio::awaitable<OpenOutcome> open_tls_socket(const WsUrl& url, boost::asio::ip::tcp::socket transport,
                                                    SocketLimits limits, AttemptCanceller& canceller);

// The text of an attempt aborted by a stop request (never emitted).
inline constexpr const char* kAttemptCancelled = "connection attempt cancelled";

}  // namespace velmora
