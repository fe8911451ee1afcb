#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace velmora::test {

using Clock = std::chrono::steady_clock;

// What the server does with each new connection (read when it arrives).
enum class ServerMode {
    accept,               // WebSocket handshake, then record what the client sends
    accept_then_close,    // handshake, then a close frame at once
    accept_then_silent,   // handshake, then read bytes and answer nothing (not even pings)
    hold_handshake,       // read the upgrade request and never answer it
    close_mid_handshake,  // read the upgrade request, then drop the TCP connection
    refuse_upgrade,       // answer the upgrade request with 403
};

// Everything the server saw on one connection.
struct SessionRecord {
    Clock::time_point accepted_at;
    bool request_read = false;
    std::string target;                                        // request target
    std::vector<std::pair<std::string, std::string>> headers;  // upgrade request headers, in order
    bool handshake_done = false;
    std::vector<std::pair<Clock::time_point, std::string>> texts;
    std::size_t binaries = 0;
    bool finished = false;     // the connection is over
    bool close_frame = false;  // ... ended by the client's close frame
};

// Server-side actions on one connection; run on the server's thread.
class ServerSession {
public:
    virtual ~ServerSession() = default;
    virtual boost::asio::awaitable<void> run(ServerMode mode) = 0;
    virtual boost::asio::awaitable<void> send_text(std::string text) = 0;
    virtual boost::asio::awaitable<void> send_binary(std::string bytes) = 0;
    virtual boost::asio::awaitable<void> send_raw(std::string bytes) = 0;        // bytes straight onto the stream
    virtual boost::asio::awaitable<void> send_large_text(std::size_t size) = 0;  // one unfragmented frame
    virtual boost::asio::awaitable<void> close() = 0;                            // close frame
    virtual void drop() = 0;                                                     // TCP gone, no close frame
};

class SessionLog;

// A real WebSocket server (Beast) on 127.0.0.1 with its own thread, plain or
// TLS, for the connection suites.
class TestWsServer {
public:
    struct Tls {
        std::string chain_file;
        std::string key_file;
    };

    explicit TestWsServer(ServerMode mode = ServerMode::accept, std::optional<Tls> tls = std::nullopt);
    ~TestWsServer();
    TestWsServer(const TestWsServer&) = delete;
    TestWsServer& operator=(const TestWsServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "ws://127.0.0.1:<port>/" (or wss://, with the given host).
    std::string url(const std::string& host = "127.0.0.1", const std::string& path = "/") const;

    void set_mode(ServerMode mode) { mode_ = mode; }

    std::size_t session_count() const;
    SessionRecord record(std::size_t index) const;
    // Texts received on one connection, without the keep-alive "PING:" ones.
    std::vector<std::string> texts(std::size_t index) const;

    // Actions on connection `index`; each returns once done on the server thread.
    void send_text(std::size_t index, std::string text);
    // Many text frames, written in order by one server coroutine.
    void send_texts(std::size_t index, std::vector<std::string> texts);
    void send_binary(std::size_t index, std::string bytes);
    void send_raw(std::size_t index, std::string bytes);
    void send_large_text(std::size_t index, std::size_t size);
    void close(std::size_t index);
    void drop(std::size_t index);

    // Used by the sessions.
    std::shared_ptr<SessionLog> log() const { return log_; }

private:
    boost::asio::awaitable<void> accept_loop();
    std::shared_ptr<ServerSession> session(std::size_t index) const;
    template <class F>
    void run_on_server(F make_awaitable);

    boost::asio::io_context io_;
    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::atomic<ServerMode> mode_;
    std::shared_ptr<SessionLog> log_;
    mutable std::mutex sessions_mutex_;
    std::vector<std::shared_ptr<ServerSession>> sessions_;
    std::thread thread_;
};

// Records of every connection, shared by the server and its sessions.
class SessionLog {
public:
    std::size_t add(Clock::time_point accepted_at);
    template <class F>
    void update(std::size_t index, F f) {
        std::lock_guard lock(mutex_);
        f(records_.at(index));
    }
    SessionRecord get(std::size_t index) const;
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<SessionRecord> records_;
};

// The session factories, one per stream type (separate translation units).
std::shared_ptr<ServerSession> make_plain_session(boost::asio::ip::tcp::socket socket, std::shared_ptr<SessionLog> log,
                                                  std::size_t index);
std::shared_ptr<ServerSession> make_tls_session(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& ctx,
                                                std::shared_ptr<SessionLog> log, std::size_t index);

// A loopback port where nothing listens (bound, then released).
std::uint16_t unused_port();

}  // namespace velmora::test
