#pragma once

// The server session template, instantiated once per stream type in
// test_ws_session_plain.cpp and test_ws_session_tls.cpp.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "test_ws_server.h"

namespace velmora::test {

template <class NextLayer, bool Tls>
class TestSession final : public ServerSession {
public:
    template <class... Args>
    TestSession(std::shared_ptr<SessionLog> log, std::size_t index, Args&&... args)
        : log_(std::move(log)), index_(index), ws_(std::forward<Args>(args)...) {}

    boost::asio::awaitable<void> run(ServerMode mode) override {
        namespace asio = boost::asio;
        namespace beast = boost::beast;
        namespace http = beast::http;
        namespace websocket = beast::websocket;
        constexpr auto tuple = asio::as_tuple(asio::use_awaitable);

        if constexpr (Tls) {
            auto [ec] = co_await ws_.next_layer().async_handshake(asio::ssl::stream_base::server, tuple);
            if (ec) co_return finish(false);
        }
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        auto [read_ec, n] = co_await http::async_read(ws_.next_layer(), buffer, request, tuple);
        (void)n;
        if (read_ec) co_return finish(false);
        log_->update(index_, [&](SessionRecord& r) {
            r.request_read = true;
            r.target = std::string(request.target());
            for (const auto& field : request) r.headers.emplace_back(field.name_string(), field.value());
        });

        switch (mode) {
            case ServerMode::close_mid_handshake:
                drop();
                co_return finish(false);
            case ServerMode::hold_handshake:
                // Never answer; notice when the client gives up.
                co_await swallow_until_closed();
                co_return finish(false);
            case ServerMode::refuse_upgrade: {
                http::response<http::string_body> response{http::status::forbidden, request.version()};
                response.body() = "not here";
                response.prepare_payload();
                auto [ec, written] = co_await http::async_write(ws_.next_layer(), response, tuple);
                (void)ec;
                (void)written;
                drop();
                co_return finish(false);
            }
            default:
                break;
        }

        ws_.auto_fragment(false);
        auto [accept_ec] = co_await ws_.async_accept(request, tuple);
        if (accept_ec) co_return finish(false);
        log_->update(index_, [](SessionRecord& r) { r.handshake_done = true; });
        if (mode == ServerMode::accept_then_silent) {
            // Take whatever arrives (pings included) and never answer.
            co_await swallow_until_closed();
            co_return finish(false);
        }
        if (mode == ServerMode::accept_then_close) {
            closing_ = true;
            auto [ec] = co_await ws_.async_close(websocket::close_code::normal, tuple);
            (void)ec;
        }
        for (;;) {
            beast::flat_buffer message;
            auto [ec, size] = co_await ws_.async_read(message, tuple);
            (void)size;
            if (ec) co_return finish(ec == websocket::error::closed && !closing_);
            const bool text = ws_.got_text();
            auto data = beast::buffers_to_string(message.data());
            log_->update(index_, [&](SessionRecord& r) {
                if (text)
                    r.texts.emplace_back(Clock::now(), std::move(data));
                else
                    ++r.binaries;
            });
        }
    }

    boost::asio::awaitable<void> send_text(std::string text) override {
        ws_.text(true);
        co_await write(boost::asio::buffer(text));
    }

    boost::asio::awaitable<void> send_binary(std::string bytes) override {
        ws_.binary(true);
        co_await write(boost::asio::buffer(bytes));
    }

    boost::asio::awaitable<void> send_raw(std::string bytes) override {
        namespace asio = boost::asio;
        auto [ec, n] =
            co_await asio::async_write(ws_.next_layer(), asio::buffer(bytes), asio::as_tuple(asio::use_awaitable));
        (void)ec;
        (void)n;
    }

    boost::asio::awaitable<void> send_large_text(std::size_t size) override {
        std::string text(size, 'x');
        ws_.text(true);
        co_await write(boost::asio::buffer(text));
    }

    boost::asio::awaitable<void> close() override {
        namespace asio = boost::asio;
        closing_ = true;
        auto [ec] =
            co_await ws_.async_close(boost::beast::websocket::close_code::normal, asio::as_tuple(asio::use_awaitable));
        (void)ec;
    }

    void drop() override {
        boost::system::error_code ec;
        boost::beast::get_lowest_layer(ws_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        boost::beast::get_lowest_layer(ws_).close();
    }

private:
    // Reads raw bytes and ignores them until the client goes.
    boost::asio::awaitable<void> swallow_until_closed() {
        namespace asio = boost::asio;
        char sink[256];
        for (;;) {
            auto [ec, got] =
                co_await ws_.next_layer().async_read_some(asio::buffer(sink), asio::as_tuple(asio::use_awaitable));
            (void)got;
            if (ec) co_return;
        }
    }

    boost::asio::awaitable<void> write(boost::asio::const_buffer data) {
        namespace asio = boost::asio;
        auto [ec, n] = co_await ws_.async_write(data, asio::as_tuple(asio::use_awaitable));
        (void)ec;
        (void)n;
    }

    void finish(bool close_frame) {
        log_->update(index_, [&](SessionRecord& r) {
            r.finished = true;
            r.close_frame = close_frame;
        });
    }

    std::shared_ptr<SessionLog> log_;
    std::size_t index_;
    bool closing_ = false;  // our own close: the ending close frame is the client's answer
    boost::beast::websocket::stream<NextLayer> ws_;
};

}  // namespace velmora::test
