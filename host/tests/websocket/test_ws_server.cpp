#include "test_ws_server.h"

#include <future>

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>

namespace velmora::test {

namespace asio = boost::asio;
using asio::ip::tcp;

std::size_t SessionLog::add(Clock::time_point accepted_at) {
    std::lock_guard lock(mutex_);
    records_.push_back(SessionRecord{});
    records_.back().accepted_at = accepted_at;
    return records_.size() - 1;
}

SessionRecord SessionLog::get(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return records_.at(index);
}

std::size_t SessionLog::size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

TestWsServer::TestWsServer(ServerMode mode, std::optional<Tls> tls)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
      mode_(mode),
      log_(std::make_shared<SessionLog>()) {
    if (tls) {
        tls_.emplace(asio::ssl::context::tls_server);
        tls_->use_certificate_chain_file(tls->chain_file);
        tls_->use_private_key_file(tls->key_file, asio::ssl::context::pem);
    }
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(io_, accept_loop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

TestWsServer::~TestWsServer() {
    std::promise<void> done;
    asio::post(io_, [this, &done] {
        boost::system::error_code ec;
        acceptor_.close(ec);
        std::lock_guard lock(sessions_mutex_);
        for (auto& s : sessions_) s->drop();
        done.set_value();
    });
    done.get_future().get();
    io_.stop();
    thread_.join();
}

std::string TestWsServer::url(const std::string& host, const std::string& path) const {
    return fmt::format("{}://{}:{}{}", tls_ ? "wss" : "ws", host, port_, path);
}

asio::awaitable<void> TestWsServer::accept_loop() {
    for (;;) {
        auto [ec, socket] = co_await acceptor_.async_accept(asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        const std::size_t index = log_->add(Clock::now());
        auto session = tls_ ? make_tls_session(std::move(socket), *tls_, log_, index)
                            : make_plain_session(std::move(socket), log_, index);
        {
            std::lock_guard lock(sessions_mutex_);
            sessions_.push_back(session);
        }
        asio::co_spawn(
            io_,
            [](std::shared_ptr<ServerSession> s, ServerMode m) -> asio::awaitable<void> { co_await s->run(m); }(
                                                                   session, mode_.load()),
            asio::detached);
    }
}

std::size_t TestWsServer::session_count() const { return log_->size(); }

SessionRecord TestWsServer::record(std::size_t index) const { return log_->get(index); }

std::vector<std::string> TestWsServer::texts(std::size_t index) const {
    std::vector<std::string> out;
    for (auto& [at, text] : log_->get(index).texts)
        if (text != "PING:") out.push_back(text);
    return out;
}

std::shared_ptr<ServerSession> TestWsServer::session(std::size_t index) const {
    std::lock_guard lock(sessions_mutex_);
    return sessions_.at(index);
}

template <class F>
void TestWsServer::run_on_server(F make_awaitable) {
    asio::co_spawn(io_, make_awaitable(), asio::use_future).get();
}

void TestWsServer::send_text(std::size_t index, std::string text) {
    auto s = session(index);
    run_on_server([&] { return s->send_text(std::move(text)); });
}

namespace {
asio::awaitable<void> send_all(std::shared_ptr<ServerSession> s, std::vector<std::string> texts) {
    for (auto& text : texts) co_await s->send_text(std::move(text));
}
}  // namespace

void TestWsServer::send_texts(std::size_t index, std::vector<std::string> texts) {
    auto s = session(index);
    run_on_server([&] { return send_all(s, std::move(texts)); });
}

void TestWsServer::send_binary(std::size_t index, std::string bytes) {
    auto s = session(index);
    run_on_server([&] { return s->send_binary(std::move(bytes)); });
}

void TestWsServer::send_raw(std::size_t index, std::string bytes) {
    auto s = session(index);
    run_on_server([&] { return s->send_raw(std::move(bytes)); });
}

void TestWsServer::send_large_text(std::size_t index, std::size_t size) {
    auto s = session(index);
    run_on_server([&] { return s->send_large_text(size); });
}

void TestWsServer::close(std::size_t index) {
    auto s = session(index);
    run_on_server([&] { return s->close(); });
}

void TestWsServer::drop(std::size_t index) {
    auto s = session(index);
    std::promise<void> done;
    asio::post(io_, [&] {
        s->drop();
        done.set_value();
    });
    done.get_future().get();
}

std::uint16_t unused_port() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace velmora::test
