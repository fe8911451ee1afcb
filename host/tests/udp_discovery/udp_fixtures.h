#pragma once

// Test fixtures: real UDP responders on 127.0.0.1 and an event sink that
// records what a discovery run emits.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/event_sink.h"
#include "udp_discovery/socket_address.h"

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Owns one file descriptor.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }

private:
    int fd_;
};

struct Datagram {
    SocketAddress from;
    Bytes bytes;
};

// A UDP socket on 127.0.0.1 with a thread that answers every datagram it
// receives with whatever `reply` returns (possibly nothing: a silent server).
class UdpResponder {
public:
    using Reply = std::function<std::vector<Bytes>(const Datagram& received)>;

    explicit UdpResponder(Reply reply = {});
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    std::uint16_t port() const { return port_; }
    SocketAddress address() const;
    std::string seed() const;  // "127.0.0.1:port"

    // Sends from this responder's socket.
    void send_to(const SocketAddress& to, std::span<const std::uint8_t> bytes) const;

    std::vector<Datagram> received() const;
    // Waits until at least `n` datagrams have arrived.
    bool wait_for_datagrams(std::size_t n, std::chrono::milliseconds timeout = 10s) const;

private:
    void serve();

    Fd fd_;
    std::uint16_t port_ = 0;
    Reply reply_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Datagram> received_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct RecordedEvent {
    std::string name;
    nlohmann::ordered_json payload;
};

class RecordingSink : public EventSink {
public:
    void emit(std::string_view event, nlohmann::ordered_json payload) override;

    std::vector<RecordedEvent> events() const;
    // Waits until `pred(events)` holds; false on timeout.
    bool wait_until(const std::function<bool(const std::vector<RecordedEvent>&)>& pred,
                    std::chrono::milliseconds timeout = 10s) const;
    // Waits for the n-th "discovery-status" whose status is "finished" or "error".
    bool wait_for_ends(std::size_t n, std::chrono::milliseconds timeout = 10s) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedEvent> events_;
};

std::size_t count_status(const std::vector<RecordedEvent>& events, std::string_view status);
std::vector<std::string> room_dumps(const std::vector<RecordedEvent>& events);

}  // namespace velmora::testing
