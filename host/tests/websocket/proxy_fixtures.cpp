/*
 * Runs two working proxies on loopback for tests: microsocks as a child process, and an HTTP
 * CONNECT proxy built from Asio coroutines inside the test process. The child writes to a
 * temporary log and counts as ready once its port accepts a connection. The CONNECT proxy runs on
 * one thread, which records each request line, checks credentials, connects upstream and then
 * relays bytes both ways. Its state is shared by pointer with each connection, and a mutex guards
 * the request list that tests read.
 */
#include "proxy_fixtures.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "test_ws_server.h"

extern char** environ;

namespace velmora::test {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

bool accepts_connections(std::uint16_t port) {
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    return !ec;
}

}  // namespace

Microsocks::Microsocks(std::optional<ProxyCredentials> credentials) {
    port_ = unused_port();
    // mkstemp overwrites the X characters in place, so this must be a writable array and not a
    // string literal.
    char path[] = "/tmp/velmora-microsocks-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    log_file_ = path;

    std::vector<std::string> args = {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port_)};
    if (credentials) args.insert(args.end(), {"-u", credentials->username, "-P", credentials->password});
    // These pointers refer into the strings of args, so args must not change until the spawn has
    // returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams of the child go to the one log file. The child then drops the original
    // descriptor, and the parent closes its own copy after the spawn.
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fd);
    const int rc = posix_spawnp(&pid_, "microsocks", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    if (rc != 0) throw std::runtime_error("microsocks could not start (scripts/setup installs it)");

    // A successful spawn only means the process exists, not that it listens yet, so the port is
    // tried every 10 ms for up to 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts_connections(port_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The destructor does not run when a constructor throws, so the child has to be ended
            // here.
            stop();
            throw std::runtime_error("microsocks did not listen");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Microsocks::~Microsocks() {
    stop();
    if (!log_file_.empty()) unlink(log_file_.c_str());
}

void Microsocks::stop() {
    // Lets a test stop the proxy early: the destructor's second call finds pid_ at -1 and does
    // nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Collects the exit status, so no zombie is left and the process has really ended when stop()
    // returns.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string Microsocks::log() const {
    std::ifstream in(log_file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ConnectProxy::State {
    std::optional<ProxyCredentials> credentials;
    mutable std::mutex mutex;
    std::vector<std::string> requests;
};

namespace {

std::string basic(const ProxyCredentials& c) {
    const std::string plain = c.username + ":" + c.password;
    // Base64 turns every started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // NUL. For "ab:cd", 5 bytes, that is 4 * 2 + 1 = 9; the call returns 8 and the resize drops
    // the NUL.
    std::string out(4 * ((plain.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    out.resize(static_cast<std::size_t>(n));
    return "Basic " + out;
}

// Copies one direction only. At end of input it shuts down just the sending side of the target, so
// the opposite direction can still finish. The shared pointers keep both sockets open until both
// relays are done.
asio::awaitable<void> relay(std::shared_ptr<tcp::socket> from, std::shared_ptr<tcp::socket> to) {
    std::array<char, 16384> buffer{};
    for (;;) {
        auto [ec, n] = co_await from->async_read_some(asio::buffer(buffer), asio::as_tuple(asio::use_awaitable));
        if (ec) break;
        auto [wec, w] =
            co_await asio::async_write(*to, asio::buffer(buffer.data(), n), asio::as_tuple(asio::use_awaitable));
        if (wec) break;
    }
    boost::system::error_code ignored;
    to->shutdown(tcp::socket::shutdown_send, ignored);
}

asio::awaitable<void> serve(std::shared_ptr<tcp::socket> client, std::shared_ptr<ConnectProxy::State> state) {
    asio::streambuf head;
    // n counts the bytes up to and including the blank line; the buffer may already hold more than
    // that.
    auto [ec, n] = co_await asio::async_read_until(*client, head, "\r\n\r\n", asio::as_tuple(asio::use_awaitable));
    if (ec) co_return;
    std::string text(asio::buffers_begin(head.data()),
                     asio::buffers_begin(head.data()) + static_cast<std::ptrdiff_t>(n));
    head.consume(n);
    const std::string request_line = text.substr(0, text.find("\r\n"));
    {
        std::lock_guard lock(state->mutex);
        // Recorded before any check, so refused requests appear in requests() too.
        state->requests.push_back(request_line);
    }
    // The reply is taken by value so that it lives in the coroutine frame until the write
    // completes.
    auto answer = [&](std::string reply) -> asio::awaitable<void> {
        co_await asio::async_write(*client, asio::buffer(reply), asio::as_tuple(asio::use_awaitable));
    };
    // Looks for the exact header line between line breaks, so a different spelling of the header's
    // name also gets 407.
    if (state->credentials &&
        text.find("\r\nProxy-Authorization: " + basic(*state->credentials) + "\r\n") == std::string::npos) {
        co_await answer(
            "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"test\"\r\n"
            "Content-Length: 0\r\n\r\n");
        co_return;
    }
    // "CONNECT host:port HTTP/1.1", host possibly bracketed.
    const auto first = request_line.find(' ');
    // With no space at all, first is npos and first + 1 wraps to 0; this search then fails as well
    // and the request gets 405.
    const auto second = request_line.find(' ', first + 1);
    if (request_line.rfind("CONNECT ", 0) != 0 || second == std::string::npos) {
        co_await answer("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
        co_return;
    }
    const std::string authority = request_line.substr(first + 1, second - first - 1);
    // The last colon is the one before the port, since IPv6 hosts contain colons: "[::1]:8080"
    // gives host "[::1]", stripped to "::1", and port "8080".
    const auto colon = authority.rfind(':');
    std::string host = authority.substr(0, colon);
    if (host.size() > 1 && host.front() == '[') host = host.substr(1, host.size() - 2);
    const std::string port = authority.substr(colon + 1);

    tcp::resolver resolver(client->get_executor());
    auto [rec, endpoints] = co_await resolver.async_resolve(host, port, asio::as_tuple(asio::use_awaitable));
    auto upstream = std::make_shared<tcp::socket>(client->get_executor());
    if (!rec) {
        auto [cec, endpoint] = co_await asio::async_connect(*upstream, endpoints, asio::as_tuple(asio::use_awaitable));
        // Resolve and connect failures end in the same variable, so both are answered with 502.
        rec = cec;
    }
    if (rec) {
        co_await answer("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        co_return;
    }
    // Must be fully written before the relays start, or upstream bytes could reach the client
    // ahead of the reply.
    co_await answer("HTTP/1.1 200 Connection established\r\n\r\n");
    auto executor = client->get_executor();
    asio::co_spawn(executor, relay(client, upstream), asio::detached);
    asio::co_spawn(executor, relay(upstream, client), asio::detached);
}

}  // namespace

ConnectProxy::ConnectProxy(std::optional<ProxyCredentials> credentials)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), state_(std::make_shared<State>()) {
    state_->credentials = std::move(credentials);
    port_ = acceptor_.local_endpoint().port();
    // Queued before the thread starts, so io_.run() finds work and does not return at once.
    asio::co_spawn(
        io_,
        [this]() -> asio::awaitable<void> {
            for (;;) {
                auto [ec, socket] = co_await acceptor_.async_accept(asio::as_tuple(asio::use_awaitable));
                if (ec) co_return;
                asio::co_spawn(io_, serve(std::make_shared<tcp::socket>(std::move(socket)), state_), asio::detached);
            }
        },
        asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

ConnectProxy::~ConnectProxy() {
    // stop() makes run() return even with an accept pending. Joining next ensures no coroutine is
    // running when the members are destroyed.
    io_.stop();
    thread_.join();
}

std::vector<std::string> ConnectProxy::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

}  // namespace velmora::test
