/*
 * Gives discovery tests live UDP peers on loopback and a recorder for emitted events. A responder
 * binds its socket, then starts a thread that stores each datagram, wakes waiting tests and sends
 * the replies. Both classes hand out copies made under a mutex, so tests can look while traffic
 * goes on, and their waits return false on timeout.
 */
#include "udp_fixtures.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bridge/payloads.h"

namespace velmora::testing {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        // Leaving -1 behind ensures that only one object closes the descriptor.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

UdpResponder::UdpResponder(Reply reply) : reply_(std::move(reply)) {
    fd_ = Fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd_.get() < 0) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays 0 from the zeroed struct, so the kernel picks a free one and getsockname
    // reads it back.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::system_error(errno, std::generic_category(), "bind");
    socklen_t len = sizeof addr;
    ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because serve() uses the bound socket and the stored reply at once.
    thread_ = std::thread([this] { serve(); });
}

UdpResponder::~UdpResponder() {
    // The flag must be set before join. The thread sees it after at most one poll timeout plus any
    // reply in progress.
    stop_ = true;
    thread_.join();
}

SocketAddress UdpResponder::address() const { return SocketAddress(boost::asio::ip::address_v4::loopback(), port_); }

std::string UdpResponder::seed() const { return "127.0.0.1:" + std::to_string(port_); }

void UdpResponder::send_to(const SocketAddress& to, std::span<const std::uint8_t> bytes) const {
    ::sendto(fd_.get(), bytes.data(), bytes.size(), 0, to.data(), static_cast<socklen_t>(to.size()));
}

void UdpResponder::serve() {
    // Larger than any IPv4 UDP payload, so no datagram is cut short.
    std::vector<std::uint8_t> buffer(65536);
    while (!stop_) {
        pollfd p{fd_.get(), POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        SocketAddress from;
        socklen_t len = static_cast<socklen_t>(from.capacity());
        const auto n = ::recvfrom(fd_.get(), buffer.data(), buffer.size(), 0, from.data(), &len);
        if (n < 0) continue;
        from.resize(len);
        Datagram d{from, Bytes(buffer.begin(), buffer.begin() + n)};
        {
            std::lock_guard lock(mutex_);
            // Stored before the reply goes out, so a test that has the answer also finds the
            // request here.
            received_.push_back(d);
        }
        changed_.notify_all();
        // Runs without the lock, so the callback may itself call received().
        if (reply_)
            for (const auto& out : reply_(d)) send_to(d.from, out);
    }
}

std::vector<Datagram> UdpResponder::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool UdpResponder::wait_for_datagrams(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
}

void RecordingSink::emit(std::string_view event, nlohmann::ordered_json payload) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back({std::string(event), std::move(payload)});
    }
    changed_.notify_all();
}

std::vector<RecordedEvent> RecordingSink::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

// The predicate runs with the mutex held, so it must use its argument; calling events() from it
// would deadlock.
bool RecordingSink::wait_until(const std::function<bool(const std::vector<RecordedEvent>&)>& pred,
                               std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(events_); });
}

// Counts from the start of the recording, not from this call: two finished runs and one error
// satisfy n = 3.
bool RecordingSink::wait_for_ends(std::size_t n, std::chrono::milliseconds timeout) const {
    return wait_until(
        [n](const auto& events) { return count_status(events, "finished") + count_status(events, "error") >= n; },
        timeout);
}

std::size_t count_status(const std::vector<RecordedEvent>& events, std::string_view status) {
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const RecordedEvent& e) {
        // The name is compared first, so payloads of other events are not inspected; a missing
        // status reads as "".
        return e.name == kEventDiscoveryStatus && e.payload.value("status", "") == status;
    }));
}

std::vector<std::string> room_dumps(const std::vector<RecordedEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.name == kEventRoomDiscovered) out.push_back(e.payload.dump());
    // Sorting makes comparisons independent of arrival order, while duplicates remain.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace velmora::testing
