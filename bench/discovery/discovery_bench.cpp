// Crawl of many announcing servers on 127.0.0.1. Prints the probe pace next
// to the design limit (one probe per 10 ms pass, 100 per second) and the CPU
// the crawl thread used per probe. Usage: discovery_bench [--servers=N]
// plus any Google Benchmark flag.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "bridge/payloads.h"
#include "udp_discovery/announcement_writer.h"
#include "udp_discovery/discovery_crawl.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kDesignProbesPerSecond = 100.0;
// main sets this from --servers before it registers the benchmark, and BM_DiscoveryCrawl receives
// it as its range argument.
int g_servers = 1000;

// Sole owner of one descriptor. A failed socket or epoll_create1 call returns -1, which the
// constructor turns into an exception, so a constructed Fd starts out holding a valid descriptor.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {
        if (fd_ < 0) throw std::runtime_error(std::string("descriptor: ") + std::strerror(errno));
    }
    // Leaves -1 in the source, so its destructor closes nothing. The vector of sockets relies on
    // this each time it grows and moves its elements.
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// N UDP sockets on 127.0.0.1 served by one thread. Server i names servers
// 2i+1 and 2i+2, so a crawl seeded with server 0 reaches all of them.
class AnnouncingServers {
public:
    explicit AnnouncingServers(int n) : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
        // First pass: bind every socket and learn its port. No port is set in addr, so the kernel
        // picks a free one.
        for (int i = 0; i < n; ++i) {
            Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                throw std::runtime_error(std::string("bind: ") + std::strerror(errno));
            // Reads back the port the kernel chose; addr still holds port 0 until then.
            socklen_t len = sizeof addr;
            ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len);
            ports_.push_back(ntohs(addr.sin_port));
            epoll_event ev{};
            ev.events = EPOLLIN;
            // The index travels with the event, so serve() finds the matching socket and reply
            // without a lookup.
            ev.data.u32 = static_cast<std::uint32_t>(i);
            ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd.get(), &ev);
            sockets_.push_back(std::move(fd));
        }
        // Second pass: an announcement names the ports of servers with higher indices, which are
        // known only once the first pass has bound them all.
        for (int i = 0; i < n; ++i) {
            velmora::AnnouncementFields f{ports_[i],
                                          static_cast<std::uint16_t>(i % 50),
                                          "Sala " + std::to_string(i),
                                          "tema de prueba",
                                          10,
                                          "bench 1.0",
                                          {}};
            // With n = 5, server 0 names 1 and 2, server 1 names 3 and 4, and server 2 names
            // nobody, since 5 and 6 are out of range. The address 0x7F000001 is 127.0.0.1.
            for (int child : {2 * i + 1, 2 * i + 2})
                if (child < n) f.servers.push_back({0x7F000001, ports_[child]});
            replies_.push_back(velmora::write_announcement(f));
        }
        // Started last: serve() reads sockets_ and replies_ without a lock, which holds only
        // because neither changes from here on.
        thread_ = std::thread([this] { serve(); });
    }

    ~AnnouncingServers() {
        // The flag must be set before the join, or serve() would never leave its loop. An idle
        // thread notices it within the 50 ms wait.
        stop_ = true;
        thread_.join();
    }

    std::string seed() const { return "127.0.0.1:" + std::to_string(ports_.front()); }

    // The two times mean something only when probes is above zero.
    struct ProbeLog {
        int probes = 0;
        Clock::time_point first, last;
    };
    ProbeLog probes() const {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    void serve() {
        std::vector<epoll_event> events(256);
        std::uint8_t buffer[64];
        while (!stop_) {
            // The timeout bounds how long a stop can go unnoticed without traffic. If the wait
            // fails it returns -1, the inner loop runs zero times and stop_ is checked again.
            const int ready = ::epoll_wait(epoll_.get(), events.data(), static_cast<int>(events.size()), 50);
            for (int k = 0; k < ready; ++k) {
                const auto i = events[k].data.u32;
                sockaddr_in from{};
                socklen_t len = sizeof from;
                // One datagram is read per event. The registration is level-triggered, so a socket
                // with more waiting is reported again by the next epoll_wait.
                const auto n =
                    ::recvfrom(sockets_[i].get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
                // Only a one-byte datagram holding 0x02 counts as a probe; anything else is
                // neither logged nor answered.
                if (n != 1 || buffer[0] != 0x02) continue;
                {
                    // The lock covers the log alone and is released before the reply is sent, so a
                    // caller of probes() never waits for a send.
                    std::lock_guard lock(mutex_);
                    const auto now = Clock::now();
                    // The post-increment yields 0 for the first probe only, so first is set once
                    // while last moves with each probe.
                    if (log_.probes++ == 0) log_.first = now;
                    log_.last = now;
                }
                const auto& reply = replies_[i];
                ::sendto(sockets_[i].get(), reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            }
        }
    }

    Fd epoll_;
    std::vector<Fd> sockets_;
    std::vector<std::uint16_t> ports_;
    std::vector<std::vector<std::uint8_t>> replies_;
    mutable std::mutex mutex_;
    ProbeLog log_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class CountingSink : public velmora::EventSink {
public:
    // Counts discovered rooms and drops the payload. The counter is atomic, so emit may run on
    // another thread than the one reading it.
    void emit(std::string_view event, nlohmann::ordered_json) override {
        if (event == velmora::kEventRoomDiscovered) ++rooms;
    }
    std::atomic<int> rooms{0};
};

// CPU time of the calling thread alone, so the work of the AnnouncingServers thread stays out of
// the figure.
double thread_cpu_seconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Result {
    int servers = 0;
    int probes = 0;
    double probes_per_second = 0;
    double cpu_seconds = 0;
    double wall_seconds = 0;
};
// Filled by a successful crawl and read by main after the benchmark ends; probes stays 0 if no
// crawl succeeded.
Result g_result;

void BM_DiscoveryCrawl(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Servers and sink are new for each iteration, so counts start at zero. Their setup falls
        // inside Google Benchmark's own time but before wall0, so wall_seconds leaves it out.
        AnnouncingServers servers(n);
        CountingSink sink;
        velmora::Timings timings;              // the real 10 ms pass sleep
        timings.discovery_idle_limit = 100ms;  // only shortens the tail after the last probe
        const auto seeds = velmora::parse_seeds({servers.seed()});
        const auto wall0 = Clock::now();
        const double cpu0 = thread_cpu_seconds();
        // Every server lives on 127.0.0.1: lift the per-address and per-run room limits.
        const velmora::CrawlLimits limits{
            .servers = 65'536, .rooms_per_address = static_cast<std::size_t>(n), .rooms = static_cast<std::size_t>(n)};
        velmora::run_discovery(seeds, sink, timings, limits);  // on this thread, so its CPU clock is the crawl's
        const double cpu = thread_cpu_seconds() - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();

        const auto log = servers.probes();
        // Both counts must match: a repeated probe would push log.probes above n, and a lost
        // answer would leave sink.rooms below it.
        if (log.probes != n || sink.rooms != n) {
            state.SkipWithError("the crawl did not reach every server");
            return;
        }
        // Pace is measured from first to last probe, without the idle tail that wall includes. N
        // probes span N - 1 gaps: 1000 probes 10 ms apart take 9.99 s, and 999 / 9.99 gives 100
        // per second.
        const double span = std::chrono::duration<double>(log.last - log.first).count();
        g_result = {n, log.probes, (log.probes - 1) / span, cpu, wall};
    }
    state.counters["probes_per_s"] = g_result.probes_per_second;
    state.counters["design_limit_per_s"] = kDesignProbesPerSecond;
    state.counters["pace_ratio"] = g_result.probes_per_second / kDesignProbesPerSecond;
    state.counters["cpu_us_per_probe"] = g_result.cpu_seconds / g_result.probes * 1e6;
    // Share of the whole run, tail included: 0.05 s of CPU over 10 s of wall time is 0.5 %.
    state.counters["cpu_share_pct"] = g_result.cpu_seconds / g_result.wall_seconds * 100.0;
}

// Each server needs a socket of its own, so a large N can exceed the soft limit; this lifts it to
// the hard one. A failure here is not reported, but running out of descriptors later makes Fd
// throw.
void raise_descriptor_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Takes --servers out of the arguments and keeps the rest, program name included, for Google
    // Benchmark. The 10 is the length of "--servers=", so "--servers=200" leaves "200" to convert.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--servers=", 10) == 0)
            g_servers = std::stoi(argv[i] + 10);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    raise_descriptor_limit();
    benchmark::Initialize(&count, args.data());
    // Must follow the argument loop, because Arg copies g_servers now. One iteration is a full
    // crawl, and real time is used because a crawl that mostly sleeps has little CPU time to show.
    benchmark::RegisterBenchmark("discovery_crawl", BM_DiscoveryCrawl)
        ->Arg(g_servers)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reached with 0 when the crawl failed or a filter flag skipped it. Leaving here also keeps
    // the divisions below from dividing by zero.
    if (g_result.probes == 0) return 1;

    const auto& r = g_result;
    const double ratio = r.probes_per_second / kDesignProbesPerSecond;
    const double share = r.cpu_seconds / r.wall_seconds * 100.0;
    std::printf("\nDiscovery crawl of %d announcing servers on 127.0.0.1\n", r.servers);
    std::printf("  probes sent            %d in %.2f s\n", r.probes, r.wall_seconds);
    std::printf("  pace                   %.2f probes/s   design limit %.0f/s   ratio %.3f (goal >= 0.95)\n",
                r.probes_per_second, kDesignProbesPerSecond, ratio);
    std::printf("  CPU per probe          %.2f us (%.3g s)\n", r.cpu_seconds / r.probes * 1e6,
                r.cpu_seconds / r.probes);
    std::printf("  CPU of the crawl       %.3f s = %.3f %% of one core   (goal < 2 %%)\n", r.cpu_seconds, share);
    return 0;
}
