// Discovery runs against real UDP responders on 127.0.0.1, with the idle
// limit shortened through Timings.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <sys/resource.h>
#include <unistd.h>

#include "bridge/payloads.h"
#include "udp_discovery/address_range.h"
#include "udp_discovery/announcement_writer.h"
#include "udp_discovery/discovery_crawl.h"
#include "udp_discovery/discovery_run.h"
#include "udp_fixtures.h"

namespace velmora::testing {
namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
const Bytes kProbe = {0x02};

Timings fast(std::chrono::milliseconds idle = 300ms) {
    Timings t;
    t.discovery_idle_limit = idle;
    return t;
}

Bytes announce(AnnouncementFields fields) { return write_announcement(fields); }

std::string status_json(const char* status, std::uint64_t rooms) {
    return to_json(DiscoveryStatus{status, rooms, std::nullopt}).dump();
}

std::string room_json(std::uint16_t port, const char* name, const char* topic, std::uint16_t users, std::uint8_t lang,
                      const char* version) {
    return to_json(DiscoveredRoom{"127.0.0.1", port, name, topic, users, lang, version}).dump();
}

std::vector<Bytes> payloads(const std::vector<Datagram>& ds) {
    std::vector<Bytes> out;
    for (const auto& d : ds) out.push_back(d.bytes);
    return out;
}

TEST(DiscoveryRun, CrawlsAnnouncedServersOnceEachAndReportsEveryRoom) {
    std::atomic<std::uint16_t> a_port{0};
    // C answers with the smallest announcement there is: port, users, name.
    UdpResponder c([](const Datagram&) {
        return std::vector<Bytes>{{0x03, 0x50, 0x1F, 0x03, 0x00, 0x04, 0x00, 'T', 'e', 's', 't'}};
    });
    // B names A (already probed) and C (probed or waiting by then).
    UdpResponder b([&](const Datagram&) {
        return std::vector<Bytes>{
            announce({6002, 2, "Sala B", "tema B", 10, "v1", {{kLoopback, a_port}, {kLoopback, c.port()}}})};
    });
    // A names B, C and itself.
    UdpResponder a([&](const Datagram&) {
        return std::vector<Bytes>{announce(
            {6001, 1, "Sala A", "", 0, "", {{kLoopback, b.port()}, {kLoopback, c.port()}, {kLoopback, a_port}}})};
    });
    a_port = a.port();
    UdpResponder silent;
    // Junk of every other kind: wrong types, empty, too short, a name running
    // past the end, and a datagram larger than the receive buffer.
    UdpResponder junk([](const Datagram&) {
        return std::vector<Bytes>{
            {0x05, 0x01, 0x02}, {}, {0x03, 0x01}, {0x03, 0, 0, 0, 0, 0x09, 0x00, 'x'}, Bytes(5000, 0xAA)};
    });

    auto sink = std::make_shared<RecordingSink>();
    const std::vector<std::string> seeds = {a.seed(),  a.seed(),    "palabra",  silent.seed(),
                                            "[::1]:9", junk.seed(), "127.0.0.1"};
    ASSERT_EQ(start_discovery(seeds, sink, fast()), std::nullopt);
    ASSERT_TRUE(sink->wait_for_ends(1));

    const auto events = sink->events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events.front().name, kEventDiscoveryStatus);
    EXPECT_EQ(events.front().payload.dump(), status_json("discovering", 0));
    EXPECT_EQ(events.back().name, kEventDiscoveryStatus);
    EXPECT_EQ(events.back().payload.dump(), status_json("finished", 3));
    std::vector<std::string> expected_rooms = {room_json(6001, "Sala A", "", 1, 0, ""),
                                               room_json(6002, "Sala B", "tema B", 2, 10, "v1"),
                                               room_json(8016, "Test", "", 3, 0, "")};
    std::sort(expected_rooms.begin(), expected_rooms.end());
    EXPECT_EQ(room_dumps(events), expected_rooms);

    // Every server got exactly one probe of one byte 0x02, all from one socket.
    std::set<std::uint16_t> crawler_ports;
    for (const auto* r : {&a, &b, &c, &silent, &junk}) {
        const auto got = r->received();
        EXPECT_EQ(payloads(got), std::vector<Bytes>{kProbe}) << "responder on port " << r->port();
        for (const auto& d : got) crawler_ports.insert(d.from.port());
    }
    EXPECT_EQ(crawler_ports.size(), 1u);
}

TEST(DiscoveryRun, NoValidSeedStartsNothing) {
    auto sink = std::make_shared<RecordingSink>();
    const std::optional<std::string> refused = "No se proporcionaron direcciones válidas";
    EXPECT_EQ(start_discovery({"palabra", "127.0.0.1"}, sink, fast(10ms)), refused);
    EXPECT_EQ(start_discovery({}, sink, fast(10ms)), refused);
    EXPECT_EQ(start_discovery({"[::1]", "localhost:80", "127.0.0.1:99999"}, sink, fast(10ms)), refused);
    // A run, had one started, would have emitted "discovering" at once.
    EXPECT_FALSE(sink->wait_until([](const auto& e) { return !e.empty(); }, 300ms));

    UdpResponder only;
    EXPECT_EQ(start_discovery({"palabra", "127.0.0.1", only.seed()}, sink, fast(10ms)), std::nullopt);
    ASSERT_TRUE(sink->wait_for_ends(1));
    EXPECT_EQ(payloads(only.received()), std::vector<Bytes>{kProbe});
    const auto events = sink->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].payload.dump(), status_json("finished", 0));
}

// A server that repeats its announcement (or floods them) is one room, and
// the repeats do not hold the run open past its idle limit.
TEST(DiscoveryRun, RepeatedAnnouncementsCountOnceAndAreNoActivity) {
    UdpResponder server;
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(start_discovery({server.seed()}, sink, fast(300ms)), std::nullopt);
    ASSERT_TRUE(server.wait_for_datagrams(1));
    const auto crawler = server.received().front().from;

    const auto room = announce({7000, 5, "Eco", "", 0, "", {}});
    std::atomic<bool> streaming{true};
    std::atomic<int> sent{0};
    std::thread stream([&] {
        while (streaming) {
            server.send_to(crawler, room);
            ++sent;
            std::this_thread::sleep_for(20ms);
        }
    });
    const bool ended = sink->wait_for_ends(1, 10s);
    const int sent_by_end = sent;
    streaming = false;
    stream.join();
    ASSERT_TRUE(ended) << "repeated announcements held the run open";
    EXPECT_GE(sent_by_end, 10) << "the stream must have spanned the idle limit";
    const auto events = sink->events();
    EXPECT_EQ(room_dumps(events).size(), 1u);
    EXPECT_EQ(events.back().payload.dump(), status_json("finished", 1));
    EXPECT_EQ(payloads(server.received()), std::vector<Bytes>{kProbe});
}

// However long servers keep a run busy, it ends at its deadline.
TEST(DiscoveryRun, DeadlineEndsTheRunWhateverArrives) {
    UdpResponder server;
    auto sink = std::make_shared<RecordingSink>();
    Timings timings = fast(60'000ms);  // idle limit out of reach
    timings.discovery_deadline = 400ms;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(start_discovery({server.seed()}, sink, timings), std::nullopt);
    ASSERT_TRUE(server.wait_for_datagrams(1));
    const auto crawler = server.received().front().from;
    std::atomic<bool> streaming{true};
    std::thread stream([&] {
        const auto room = announce({7000, 5, "Eco", "", 0, "", {}});
        while (streaming) {
            server.send_to(crawler, room);
            std::this_thread::sleep_for(5ms);
        }
    });
    const bool ended = sink->wait_for_ends(1, 10s);
    const auto took = std::chrono::steady_clock::now() - started;
    streaming = false;
    stream.join();
    ASSERT_TRUE(ended);
    EXPECT_GE(took, 400ms);
    EXPECT_LT(took, 10s);
    EXPECT_EQ(sink->events().back().payload.dump(), status_json("finished", 1));
}

// Many servers on one machine, or many machines: rooms are reported up to the
// per-address and per-run limits; the run ends once it has the run's limit.
TEST(DiscoveryRun, RoomLimitsPerAddressAndPerRun) {
    std::vector<std::unique_ptr<UdpResponder>> servers;
    std::vector<SocketAddress> seeds;
    for (int i = 0; i < 8; ++i) {
        servers.push_back(std::make_unique<UdpResponder>([i](const Datagram&) {
            return std::vector<Bytes>{announce({static_cast<std::uint16_t>(7000 + i), 1, "Sala", "", 0, "", {}})};
        }));
        seeds.push_back(servers.back()->address());
    }
    struct Case {
        CrawlLimits limits;
        std::size_t rooms;
    };
    const Case cases[] = {
        {{.servers = 100, .rooms_per_address = 3, .rooms = 100}, 3},  // all on 127.0.0.1
        {{.servers = 100, .rooms_per_address = 100, .rooms = 5}, 5},
        {{.servers = 100, .rooms_per_address = 100, .rooms = 100}, 8},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        run_discovery(seeds, sink, fast(300ms), c.limits);
        const auto events = sink.events();
        EXPECT_EQ(room_dumps(events).size(), c.rooms);
        EXPECT_EQ(events.back().payload.dump(), status_json("finished", c.rooms));
    }
}

TEST(AddressRange, LearnedServersOutsideTheInternetOnlyFromTheirOwnRange) {
    using boost::asio::ip::make_address_v4;
    struct Case {
        const char* learned;
        AddressRange seed;
        bool probed;
    };
    const Case cases[] = {
        {"8.8.4.4", AddressRange::public_internet, true},
        {"8.8.4.4", AddressRange::loopback, true},
        {"127.0.0.1", AddressRange::public_internet, false},
        {"127.9.9.9", AddressRange::loopback, true},
        {"10.1.2.3", AddressRange::public_internet, false},
        {"10.1.2.3", AddressRange::private_10, true},
        {"10.1.2.3", AddressRange::private_192_168, false},
        {"172.16.0.1", AddressRange::public_internet, false},
        {"172.31.255.255", AddressRange::private_172_16, true},
        {"172.32.0.1", AddressRange::public_internet, true},  // just outside 172.16/12
        {"172.15.255.255", AddressRange::public_internet, true},
        {"192.168.1.1", AddressRange::loopback, false},
        {"192.168.1.1", AddressRange::private_192_168, true},
        {"192.169.0.1", AddressRange::public_internet, true},
        {"169.254.10.10", AddressRange::public_internet, false},
        {"169.254.10.10", AddressRange::link_local, true},
    };
    for (const auto& c : cases) EXPECT_EQ(may_probe_learned(make_address_v4(c.learned), c.seed), c.probed) << c.learned;
}

// A lone 0x03 byte is no announcement: a stream of them must not hold the
// run open, while the same stream of real announcements would.
TEST(DiscoveryRun, LoneAnnouncementByteIsNotActivity) {
    UdpResponder server;
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(start_discovery({server.seed()}, sink, fast(300ms)), std::nullopt);
    ASSERT_TRUE(server.wait_for_datagrams(1));
    const auto crawler = server.received().front().from;

    std::atomic<bool> streaming{true};
    std::atomic<int> sent{0};
    std::thread stream([&] {
        const Bytes lone = {0x03};
        while (streaming) {
            server.send_to(crawler, lone);
            ++sent;
            std::this_thread::sleep_for(20ms);
        }
    });
    const bool ended = sink->wait_for_ends(1, 10s);
    const int sent_by_end = sent;
    streaming = false;
    stream.join();
    ASSERT_TRUE(ended) << "the run never ended while lone 0x03 bytes kept coming";
    EXPECT_GE(sent_by_end, 10) << "the stream must have spanned the idle limit";
    const auto events = sink->events();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back().payload.dump(), status_json("finished", 0));
}

TEST(DiscoveryRun, OverlappingRunsAreIndependent) {
    UdpResponder b([](const Datagram&) { return std::vector<Bytes>{announce({2, 0, "B", "", 0, "", {}})}; });
    UdpResponder a([&](const Datagram&) {
        return std::vector<Bytes>{announce({1, 0, "A", "", 0, "", {{kLoopback, b.port()}}})};
    });
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(start_discovery({a.seed()}, sink, fast()), std::nullopt);
    ASSERT_EQ(start_discovery({a.seed()}, sink, fast()), std::nullopt);
    ASSERT_TRUE(sink->wait_for_ends(2));

    const auto events = sink->events();
    EXPECT_EQ(count_status(events, "discovering"), 2u);
    EXPECT_EQ(count_status(events, "finished"), 2u);
    EXPECT_EQ(room_dumps(events).size(), 4u);
    for (const auto& e : events) {
        if (e.name == kEventDiscoveryStatus && e.payload["status"] == "finished") {
            EXPECT_EQ(e.payload["rooms_found"], 2);
        }
    }
    // Each run probed each server once, from its own socket.
    for (const auto* r : {&a, &b}) {
        const auto got = r->received();
        ASSERT_EQ(payloads(got), (std::vector<Bytes>{kProbe, kProbe}));
        EXPECT_NE(got[0].from.port(), got[1].from.port());
    }
}

TEST(DiscoveryRun, SurvivesHostileDatagrams) {
    UdpResponder spy;       // must never be probed: named only by the intruder and as 0.0.0.0
    UdpResponder intruder;  // never probed, so its announcements are not taken
    std::atomic<std::uint16_t> self_port{0};
    const Bytes head = {0x03, 0x10, 0x27, 0x01, 0x00};  // port 10000, 1 user
    auto with_head = [&](std::initializer_list<Bytes> parts) {
        Bytes out = head;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    UdpResponder hostile([&](const Datagram& probe) {
        const auto crawler_port = probe.from.port();
        intruder.send_to(probe.from, announce({1, 1, "Intruso", "", 0, "", {{kLoopback, spy.port()}}}));
        Bytes oversized = with_head({{0x06, 0x00}, {'G', 'r', 'a', 'n', 'd', 'e'}, {0x88, 0x13}});
        oversized.resize(5000, 0x00);  // topic says 5000 bytes; the buffer keeps 4096
        // Rejected and stray datagrams first; then the one room this server
        // may announce; what follows it is dropped, whatever it holds.
        return std::vector<Bytes>{
            with_head({{0xFF, 0xFF}, {'x'}}),  // name longer than the datagram
            {0x03},
            {},
            {0x02},
            // Names the crawler itself, this server, the unspecified address and port 0.
            announce({10000,
                      1,
                      "Eco",
                      "",
                      0,
                      "",
                      {{kLoopback, crawler_port}, {kLoopback, self_port}, {0, spy.port()}, {kLoopback, 0}}}),
            with_head({{0x04, 0x00}, {'K', '2', '5', '5'}, {0, 0}, {0}, {0, 0}, {255}, {1, 2, 3}}),
            with_head({{0x03, 0x00}, {0xE1, 'r', 0x00}, {0x01, 0x00}, {0x00}}),
            oversized,
        };
    });
    self_port = hostile.port();

    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(start_discovery({hostile.seed()}, sink, fast()), std::nullopt);
    ASSERT_TRUE(sink->wait_for_ends(1));

    const auto events = sink->events();
    EXPECT_EQ(room_dumps(events), std::vector<std::string>{room_json(10000, "Eco", "", 1, 0, "")});
    EXPECT_EQ(events.back().payload.dump(), status_json("finished", 1));
    EXPECT_EQ(payloads(hostile.received()), std::vector<Bytes>{kProbe}) << "named itself: still probed once";
    EXPECT_TRUE(spy.received().empty());
    EXPECT_TRUE(intruder.received().empty());
}

// Runs in a child process (death-test style): lowers the descriptor limit so
// the socket cannot be created, then checks the run reports only "error" with
// the system's text.
[[noreturn]] void run_without_descriptors() {
    RecordingSink sink;
    const int lowest_free = ::dup(0);
    ::close(lowest_free);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowest_free);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    run_discovery({SocketAddress(boost::asio::ip::address_v4::loopback(), 9)}, sink, fast(10ms));
    const auto events = sink.events();
    const auto expected = to_json(DiscoveryStatus{"error", 0, std::string("Too many open files")}).dump();
    const bool ok =
        events.size() == 1 && events[0].name == kEventDiscoveryStatus && events[0].payload.dump() == expected;
    for (const auto& e : events) std::fprintf(stderr, "%s %s\n", e.name.c_str(), e.payload.dump().c_str());
    std::_Exit(ok ? 0 : 1);
}

// Child process: leaves no address space for a thread's stack, then checks
// the command answers an error instead of the program stopping.
[[noreturn]] void start_without_address_space() {
    auto sink = std::make_shared<RecordingSink>();
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const auto in_use = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{in_use + (1 << 20), in_use + (1 << 20)};
    ::setrlimit(RLIMIT_AS, &limit);
    const auto answer = start_discovery({"127.0.0.1:9"}, sink, fast(10ms));
    const bool ok = answer && answer->starts_with("No se pudo iniciar el descubrimiento: ");
    std::fprintf(stderr, "answer: %s\n", answer ? answer->c_str() : "(null)");
    std::_Exit(ok && sink->events().empty() ? 0 : 1);
}

TEST(DiscoveryRunDeathTest, SocketFailureEmitsOnlyError) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime probes memory through a pipe of its own, so with
    // no descriptor left it reports every virtual call as a bad one.
    GTEST_SKIP() << "needs free descriptors under the sanitizers; runs in the normal build";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_without_descriptors(), ::testing::ExitedWithCode(0), "");
}

TEST(DiscoveryRunDeathTest, ThreadFailureIsAnErrorAnswer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_without_address_space(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora::testing
