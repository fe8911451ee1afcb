#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace velmora::test {

// A TCP relay on 127.0.0.1 in front of a local server, with its own thread.
// It stands for the way between the client and a room: cut_links() makes
// every link it carries now go dead without a word (bytes in either
// direction are swallowed, nothing is closed), as after a sleep or a change
// of network; links opened afterwards carry again.
class LinkRelay {
public:
    explicit LinkRelay(std::uint16_t target_port);
    ~LinkRelay();
    LinkRelay(const LinkRelay&) = delete;
    LinkRelay& operator=(const LinkRelay&) = delete;

    std::uint16_t port() const { return port_; }
    void cut_links();
    std::size_t links() const;

    struct Link;

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::uint16_t target_port_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Link>> links_;
    std::thread thread_;
};

}  // namespace velmora::test
