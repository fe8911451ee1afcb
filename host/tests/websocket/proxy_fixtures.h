#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace velmora::test {

struct ProxyCredentials {
    std::string username;
    std::string password;
};

// The distribution's microsocks on 127.0.0.1, as a child process; its log
// ("client[N] 127.0.0.1: connected to <host>:<port>") names each target as
// the client handed it over.
class Microsocks {
public:
    explicit Microsocks(std::optional<ProxyCredentials> credentials = std::nullopt);
    ~Microsocks();
    Microsocks(const Microsocks&) = delete;
    Microsocks& operator=(const Microsocks&) = delete;

    std::uint16_t port() const { return port_; }
    std::string log() const;
    // Ends the process (and with it every tunnel); the port then refuses.
    void stop();

private:
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
    std::string log_file_;
};

// A small HTTP CONNECT proxy on 127.0.0.1 with its own thread: resolves and
// connects to the named target itself, answers 200 and relays bytes both
// ways. With credentials set, a request without the matching Basic
// authorisation gets 407.
class ConnectProxy {
public:
    explicit ConnectProxy(std::optional<ProxyCredentials> credentials = std::nullopt);
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    std::uint16_t port() const { return port_; }
    // The request lines received ("CONNECT localhost:1234 HTTP/1.1"), in order.
    std::vector<std::string> requests() const;

    struct State;  // shared with the connections being served

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace velmora::test
