#include "udp_discovery/discovery_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/ranges.h>

#include "bridge/logging.h"
#include "bridge/payloads.h"
#include "udp_discovery/address_range.h"
#include "udp_discovery/discovery_crawl.h"
#include "udp_discovery/room_packet.h"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

std::string error_text(int error) { return std::error_code(error, std::system_category()).message(); }

// The run's UDP socket; closed when the run ends, whichever way.
class UdpSocket {
public:
    UdpSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~UdpSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

constexpr std::size_t kReceiveBufferSize = 4096;

const std::shared_ptr<spdlog::logger>& discovery_log() {
    static const auto log = named_logger("app_lib::udp_discovery");
    return log;
}

void emit_status(EventSink& sink, const char* status, std::uint64_t rooms_found,
                 std::optional<std::string> message = std::nullopt) {
    try {
        sink.emit(kEventDiscoveryStatus, to_json(DiscoveryStatus{status, rooms_found, std::move(message)}));
    } catch (...) {
        // A failed emit (window closing) is ignored.
    }
}

void emit_room(EventSink& sink, const DiscoveredRoom& room) {
    try {
        sink.emit(kEventRoomDiscovered, to_json(room));
    } catch (...) {
    }
}

// Announced servers worth a probe: unicast addresses only. The unspecified
// address reaches this host, multicast and broadcast a whole network; no room
// server lives there.
bool is_probe_target(const SocketAddress& a) {
    const auto first_octet = a.address().to_v4().to_uint() >> 24;
    return first_octet != 0 && first_octet < 224;
}

// `pending` in order with duplicates (seeds may repeat), plus counts for a
// constant-time "is it waiting?"; `probed` as a map. Each address carries the
// range of the seed the crawl followed to it. Hashes rather than the linear
// scans of a plain list keep a pass cheap however long a crawl gets.
class CrawlLists {
public:
    struct Entry {
        SocketAddress address;
        AddressRange seed_range;
    };

    CrawlLists(const std::vector<SocketAddress>& seeds, std::size_t capacity) : capacity_(capacity) {
        // IPv6 seeds cannot be reached from the IPv4 socket and lead nowhere.
        for (const auto& s : seeds)
            push_pending({s, s.address().is_v4() ? range_of(s.address().to_v4()) : AddressRange::public_internet});
    }

    bool pending_empty() const { return pending_.empty(); }

    Entry pop_pending() {
        Entry e = pending_.front();
        pending_.pop_front();
        auto it = pending_count_.find(e.address);
        if (--it->second == 0) pending_count_.erase(it);
        return e;
    }

    void push_pending(const Entry& e) {
        pending_.push_back(e);
        ++pending_count_[e.address];
    }

    bool is_probed(const SocketAddress& a) const { return probed_.contains(a); }
    void mark_probed(const Entry& e) { probed_.emplace(e.address, e.seed_range); }
    std::size_t probed_count() const { return probed_.size(); }
    // The range of the seed that led to a probed server.
    AddressRange seed_range_of(const SocketAddress& probed) const { return probed_.at(probed); }

    bool is_known(const SocketAddress& a) const { return probed_.contains(a) || pending_count_.contains(a); }
    bool full() const { return probed_.size() + pending_count_.size() >= capacity_; }

private:
    std::size_t capacity_;
    std::deque<Entry> pending_;
    std::unordered_map<SocketAddress, std::size_t, SocketAddressHash, SocketAddressEqual> pending_count_;
    std::unordered_map<SocketAddress, AddressRange, SocketAddressHash, SocketAddressEqual> probed_;
};

class DiscoveryRun {
public:
    DiscoveryRun(const UdpSocket& socket, const std::vector<SocketAddress>& seeds, EventSink& sink,
                 const CrawlLimits& limits)
        : socket_(socket), lists_(seeds, limits.servers), sink_(sink), limits_(limits) {}

    void crawl(const Timings& timings) {
        emit_status(sink_, "discovering", 0);
        try {
            const auto started = Clock::now();
            auto next_pass = started;
            for (;;) {
                probe_step();
                read_step();
                const auto now = Clock::now();
                if (lists_.pending_empty() && now - last_activity_ > timings.discovery_idle_limit) break;
                if (rooms_found_ >= limits_.rooms) {
                    log_->warn("Límite de {} salas por búsqueda alcanzado; fin de la búsqueda", limits_.rooms);
                    break;
                }
                if (now - started >= timings.discovery_deadline) {
                    log_->warn("Búsqueda terminada por su plazo máximo ({} ms)", timings.discovery_deadline.count());
                    break;
                }
                // Passes keep a fixed cadence of one per pass_sleep: the time a
                // pass takes and the lag of waking up do not add up across
                // passes (a plain sleep of 10 ms loses 3-6 % of the pace on a
                // busy machine). After a stall the cadence restarts from now
                // instead of catching up with a burst.
                next_pass += timings.discovery_pass_sleep;
                if (next_pass < now) next_pass = now + timings.discovery_pass_sleep;
                std::this_thread::sleep_until(next_pass);
            }
        } catch (const std::exception& e) {
            // Only running out of memory gets here. The run still ends the
            // normal way, so the interface hears "finished".
            log_->error("Discovery interrumpido: {}", e.what());
        }
        log_->info("Discovery finalizado — salas: {}, paquetes recibidos: {}, servidores probados: {}", rooms_found_,
                   packets_received_, lists_.probed_count());
        emit_status(sink_, "finished", rooms_found_);
    }

private:
    void probe_step() {
        if (lists_.pending_empty()) return;
        const auto entry = lists_.pop_pending();
        const SocketAddress& target = entry.address;
        if (lists_.is_probed(target)) return;
        const std::uint8_t probe = kProbeByte;
        if (::sendto(socket_.fd(), &probe, 1, MSG_NOSIGNAL, target.data(), static_cast<socklen_t>(target.size())) !=
            1) {
            // Not retried: an address this socket cannot reach now (an IPv6
            // seed on the IPv4 socket) will not become reachable.
            log_->warn("Error enviando probe a {}: {}", target, error_text(errno));
            return;
        }
        log_->info("Probe enviado a {}", target);
        lists_.mark_probed(entry);
        last_activity_ = Clock::now();
    }

    void read_step() {
        buffer_.fill(0);
        SocketAddress sender;
        auto sender_size = static_cast<socklen_t>(sender.capacity());
        const auto received = ::recvfrom(socket_.fd(), buffer_.data(), buffer_.size(), 0, sender.data(), &sender_size);
        if (received < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) return;
            log_->warn("Error en recv_from: {}", error_text(error));
            return;
        }
        sender.resize(sender_size);
        const auto n = static_cast<std::size_t>(received);  // cut to the buffer for larger datagrams
        ++packets_received_;
        const std::uint8_t type = buffer_[0];
        log_->info("Paquete recibido de {} — {} bytes, tipo=0x{:02X}", sender, n, type);
        if (type != kAnnouncementByte) {
            log_->debug("Paquete ignorado de {}: tipo=0x{:02X}, {} bytes — primeros bytes: [{}]", sender, type, n,
                        fmt::join(buffer_.begin(), buffer_.begin() + std::min<std::size_t>(n, 16), ", "));
            return;
        }
        if (n < 2) {
            log_->warn("Respuesta 0x03 recibida de {} pero solo 1 byte (vacía)", sender);
            return;
        }
        if (!lists_.is_probed(sender)) {
            // Only a server we probed may announce: anyone else who finds the
            // port could inject rooms and steer the crawl's probes.
            log_->warn("Anuncio de {} ignorado: no se le envió probe", sender);
            return;
        }
        if (announced_.contains(sender)) {
            // One room per server: repeats neither count nor keep the run going.
            log_->debug("Anuncio repetido de {} ignorado", sender);
            return;
        }
        last_activity_ = Clock::now();
        auto announcement = parse_room_packet(sender, std::span<const std::uint8_t>(buffer_.data() + 1, n - 1));
        if (!announcement) return;
        announced_.insert(sender);
        auto& from_address = rooms_per_address_[sender.address().to_v4().to_uint()];
        if (from_address >= limits_.rooms_per_address) {
            log_->info("Sala de {} ignorada: {} salas de esa dirección", sender, limits_.rooms_per_address);
            return;
        }
        ++from_address;
        ++rooms_found_;
        emit_room(sink_, announcement->room);
        const auto seed_range = lists_.seed_range_of(sender);
        for (const auto& server : announcement->servers) {
            if (lists_.is_known(server) || !is_probe_target(server)) continue;
            if (!may_probe_learned(server.address().to_v4(), seed_range)) {
                log_->info("Servidor {} no se prueba: red local no alcanzada desde la semilla", server);
                continue;
            }
            if (lists_.full()) {
                if (!list_full_logged_)
                    log_->warn("Límite de {} servidores por búsqueda alcanzado; no se añaden más", limits_.servers);
                list_full_logged_ = true;
                break;
            }
            log_->info("Nuevo servidor a probar: {}", server);
            lists_.push_pending({server, seed_range});
        }
    }

    const UdpSocket& socket_;
    CrawlLists lists_;
    EventSink& sink_;
    const CrawlLimits limits_;
    const std::shared_ptr<spdlog::logger>& log_ = discovery_log();
    std::unordered_set<SocketAddress, SocketAddressHash, SocketAddressEqual> announced_;
    std::unordered_map<std::uint32_t, std::size_t> rooms_per_address_;
    std::uint64_t rooms_found_ = 0;
    std::uint64_t packets_received_ = 0;
    Clock::time_point last_activity_ = Clock::now();
    bool list_full_logged_ = false;
    std::array<std::uint8_t, kReceiveBufferSize> buffer_{};  // reused by every read
};

}  // namespace

void run_discovery(std::vector<SocketAddress> seeds, EventSink& sink, const Timings& timings,
                   const CrawlLimits& limits) {
    const auto& log = discovery_log();
    // Plain sockets: an Asio socket would also open an epoll and an eventfd
    // per run, and throw instead of reporting when descriptors run out.
    UdpSocket socket;
    int error = socket.fd() < 0 ? errno : 0;
    if (!error) {
        const SocketAddress any(boost::asio::ip::address_v4::any(), 0);
        if (::bind(socket.fd(), any.data(), static_cast<socklen_t>(any.size())) != 0) error = errno;
    }
    if (error) {
        log->error("No se pudo crear socket UDP: {}", error_text(error));
        emit_status(sink, "error", 0, error_text(error));
        return;
    }
    const int flags = ::fcntl(socket.fd(), F_GETFL);
    if (flags >= 0) ::fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK);  // failure ignored: reads would wait
    SocketAddress local;
    auto local_size = static_cast<socklen_t>(local.capacity());
    const bool have_local = ::getsockname(socket.fd(), local.data(), &local_size) == 0;
    if (have_local) local.resize(local_size);
    log->info("UDP discovery iniciado desde {}, seeds: [{}]", have_local ? fmt::format("{}", local) : std::string(),
              fmt::join(seeds, ", "));
    DiscoveryRun(socket, seeds, sink, limits).crawl(timings);
}

std::optional<std::string> start_discovery(const std::vector<std::string>& seeds, EventSinkPtr sink,
                                           const Timings& timings) {
    auto addresses = parse_seeds(seeds);
    if (addresses.empty()) return std::string("No se proporcionaron direcciones válidas");
    try {
        std::thread([addresses = std::move(addresses), sink = std::move(sink), timings]() mutable {
            run_discovery(std::move(addresses), *sink, timings);
        }).detach();
    } catch (const std::system_error& e) {
        // Out of threads: tell the caller instead of stopping the whole program.
        discovery_log()->error("failed to spawn thread: {}", e.code().message());
        return fmt::format("No se pudo iniciar el descubrimiento: {}", e.code().message());
    }
    return std::nullopt;
}

}  // namespace velmora
