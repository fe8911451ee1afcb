#include "link_relay.h"

#include <array>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace velmora::test {

namespace asio = boost::asio;
using asio::ip::tcp;

struct LinkRelay::Link {
    explicit Link(tcp::socket client) : client(std::move(client)), server(this->client.get_executor()) {}
    tcp::socket client;
    tcp::socket server;
    std::atomic<bool> dead{false};
};

namespace {

asio::awaitable<void> pump(std::shared_ptr<LinkRelay::Link> link, tcp::socket& from, tcp::socket& to) {
    std::array<char, 16384> buffer{};
    for (;;) {
        auto [ec, n] = co_await from.async_read_some(asio::buffer(buffer), asio::as_tuple(asio::use_awaitable));
        if (ec) break;
        if (link->dead) continue;  // a dead link carries nothing, and says nothing either
        auto [wec, written] =
            co_await asio::async_write(to, asio::buffer(buffer.data(), n), asio::as_tuple(asio::use_awaitable));
        (void)written;
        if (wec) break;
    }
    if (link->dead) co_return;  // held open: the other end must find out by itself
    boost::system::error_code ignored;
    from.close(ignored);
    to.close(ignored);
}

asio::awaitable<void> serve(std::shared_ptr<LinkRelay::Link> link, std::uint16_t target_port) {
    auto [ec] = co_await link->server.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), target_port),
                                                    asio::as_tuple(asio::use_awaitable));
    if (ec) co_return;
    auto executor = link->client.get_executor();
    asio::co_spawn(executor, pump(link, link->client, link->server), asio::detached);
    asio::co_spawn(executor, pump(link, link->server, link->client), asio::detached);
}

}  // namespace

LinkRelay::LinkRelay(std::uint16_t target_port)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), target_port_(target_port) {
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(
        io_,
        [this]() -> asio::awaitable<void> {
            for (;;) {
                auto [ec, socket] = co_await acceptor_.async_accept(asio::as_tuple(asio::use_awaitable));
                if (ec) co_return;
                auto link = std::make_shared<Link>(std::move(socket));
                {
                    std::lock_guard lock(mutex_);
                    links_.push_back(link);
                }
                asio::co_spawn(io_, serve(link, target_port_), asio::detached);
            }
        },
        asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

LinkRelay::~LinkRelay() {
    io_.stop();
    thread_.join();
}

void LinkRelay::cut_links() {
    std::lock_guard lock(mutex_);
    for (const auto& link : links_) link->dead = true;
}

std::size_t LinkRelay::links() const {
    std::lock_guard lock(mutex_);
    return links_.size();
}

}  // namespace velmora::test
