#pragma once

// Shared by the plain and the TLS translation units only; each instantiates
// BeastWsSocket for its own stream type.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "websocket/await_result.h"
#include "websocket/ws_socket.h"

namespace velmora {

template <class NextLayer>
class BeastWsSocket final : public WsSocket {
public:
    using Stream = boost::beast::websocket::stream<NextLayer>;

    // `keep` holds whatever the stream borrows (the TLS context).
    template <class... Args>
    explicit BeastWsSocket(std::shared_ptr<void> keep, Args&&... args)
        : keep_(std::move(keep)), ws_(std::forward<Args>(args)...) {}

    Stream& stream() { return ws_; }

    // After the handshake: the largest message we accept, and the silence
    // limit (Beast pings once halfway through it, and fails the pending read
    // with a timeout when nothing at all has arrived by its end).
    void watch(SocketLimits limits) {
        ws_.read_message_max(kMaxMessageBytes);
        limits_ = limits;
        resume_silence_limit();
        ws_.control_callback([this](boost::beast::websocket::frame_type, boost::beast::string_view) { seen(); });
    }

    std::uint64_t activity() const override { return activity_; }
    void on_activity(std::function<void()> hook) override { activity_hook_ = std::move(hook); }

    boost::asio::awaitable<std::optional<std::string>> ping() override {
        namespace asio = boost::asio;
        auto [ec] = co_await ws_.async_ping({}, kAwaitResult);
        if (ec) co_return ec.message();
        co_return std::nullopt;
    }

    void suspend_silence_limit() override { ws_.set_option(silence_option(std::nullopt)); }
    void resume_silence_limit() override { ws_.set_option(silence_option(limits_.silence_limit)); }

    boost::asio::awaitable<ReadOutcome> read() override {
        namespace asio = boost::asio;
        namespace websocket = boost::beast::websocket;
        // Read straight into the string that becomes the event's "data".
        std::string data;
        auto buffer = asio::dynamic_buffer(data);
        auto [ec, n] = co_await ws_.async_read(buffer, kAwaitResult);
        (void)n;
        if (!ec) {
            seen();
            if (ws_.got_text()) co_return ReadOutcome{ReadOutcome::Kind::text, std::move(data)};
            co_return ReadOutcome{ReadOutcome::Kind::ignored, {}};
        }
        if (ec == websocket::error::closed) co_return ReadOutcome{ReadOutcome::Kind::closed, {}};
        // The peer went away without a close frame: the stream ended, which
        // is no failure of ours to report.
        if (ec == asio::error::eof || ec == asio::ssl::error::stream_truncated || ec == asio::error::connection_reset)
            co_return ReadOutcome{ReadOutcome::Kind::ended, {}};
        co_return ReadOutcome{ReadOutcome::Kind::error, ec.message()};
    }

    boost::asio::awaitable<std::optional<std::string>> write_text(const std::string& text) override {
        namespace asio = boost::asio;
        ws_.text(true);
        auto [ec, n] = co_await ws_.async_write(asio::buffer(text), kAwaitResult);
        (void)n;
        if (ec) co_return ec.message();
        co_return std::nullopt;
    }

    boost::asio::awaitable<void> close() override {
        namespace asio = boost::asio;
        namespace websocket = boost::beast::websocket;
        if (ws_.is_open()) {
            auto [ec] = co_await ws_.async_close(websocket::close_code::normal, kAwaitResult);
            (void)ec;
        }
        abort();
    }

    void abort() override { boost::beast::get_lowest_layer(ws_).close(); }

    bool is_open() const override { return ws_.is_open(); }

private:
    static boost::beast::websocket::stream_base::timeout silence_option(
        std::optional<std::chrono::milliseconds> limit) {
        namespace websocket = boost::beast::websocket;
        auto option = websocket::stream_base::timeout::suggested(boost::beast::role_type::client);
        if (limit) {
            option.idle_timeout = *limit;
            option.keep_alive_pings = true;
        }
        return option;
    }

    void seen() {
        ++activity_;
        if (activity_hook_) activity_hook_();
    }

    std::shared_ptr<void> keep_;
    Stream ws_;
    SocketLimits limits_{};
    std::uint64_t activity_ = 0;
    std::function<void()> activity_hook_;
};

// The WebSocket client handshake with the client's default limits: the
// standard upgrade request without extra headers (Beast's User-Agent removed),
// and Beast's suggested client timeouts (30 s for the opening and closing
// handshakes, no idle limit).
template <class NextLayer>
boost::asio::awaitable<boost::system::error_code> client_handshake(boost::beast::websocket::stream<NextLayer>& ws,
                                                                   const WsUrl& url) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    namespace websocket = beast::websocket;
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.erase(beast::http::field::user_agent); }));
    auto [ec] = co_await ws.async_handshake(url.host_header, url.target, kAwaitResult);
    co_return ec;
}

}  // namespace velmora
