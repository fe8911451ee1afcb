// Room connections through real proxies on loopback: the distribution's
// microsocks (SOCKS5) and a small CONNECT proxy. With a proxy set, the
// room's name travels to the proxy unresolved, TLS is still checked end to
// end, and a failing proxy never turns into a direct connection.
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "proxy_fixtures.h"
#include "test_pki.h"
#include "test_ws_server.h"
#include "trust_environment.h"
#include "websocket/proxy_handshake.h"
#include "websocket/ws_socket.h"
#include "ws_fixture.h"

namespace velmora::test {
namespace {

using Briefs = std::vector<std::string>;

// Builds the policy for a proxy on this machine. The mode follows the kind: socks5 gives the
// SOCKS5 mode and anything else the HTTP one. Without credentials the user name and password keep
// their default values.
ProxyPolicy through(ProxyServer::Kind kind, std::uint16_t port, std::optional<ProxyCredentials> credentials = {}) {
    ProxyPolicy policy;
    policy.mode = kind == ProxyServer::Kind::socks5 ? ProxyMode::socks5 : ProxyMode::http;
    policy.server.kind = kind;
    policy.server.host = "127.0.0.1";
    policy.server.port = port;
    if (credentials) {
        policy.server.username = credentials->username;
        policy.server.password = credentials->password;
    }
    return policy;
}

// Adds one helper to the manager fixture: it waits for the first result of a connection and
// returns it as a single text, so a test can compare success and failure in the same way.
class ProxyConnectionTest : public ManagerFixture {
protected:
    // The second event of a fresh connection: "connected" or "error <text>".
    std::string outcome(const std::string& id) {
        // Stops waiting at the first connected or error event of this id, so events of other rooms
        // running at the same time do not matter. It is an EXPECT because ASSERT cannot be used in
        // a function that returns a value; after a timeout the code goes on to the return below.
        EXPECT_TRUE(sink->wait_until(
            [&](const std::vector<RecordedEvent>& events) {
                for (const auto& e : events)
                    if (e.connection_id() == id && (e.status() == "connected" || e.status() == "error")) return true;
                return false;
            },
            20s));
        const auto briefs = sink->briefs(id);
        // Entry 0 is "connecting" and entry 1 the first result. With fewer than two entries the
        // empty text is returned, which equals none of the expected outcomes.
        return briefs.size() >= 2 ? briefs[1] : "";
    }

    TrustEnvironment environment;
};

TEST_F(ProxyConnectionTest, SocksCarriesPlainAndTlsRoomsAndTheProxyResolvesTheName) {
    const auto& pki = test_pki();
    // Set before the first connect, because the roots are looked up at each attempt.
    TrustEnvironment::set(pki.ca_file, pki.empty_dir);
    Microsocks proxy;
    TestWsServer plain;
    TestWsServer tls(ServerMode::accept, TestWsServer::Tls{pki.server_chain, pki.server_key});
    // This server's certificate must fail on its name alone: the test expects a hostname mismatch,
    // not an untrusted chain.
    TestWsServer wrong_name(ServerMode::accept, TestWsServer::Tls{pki.wrong_name_chain, pki.wrong_name_key});
    start();
    // Has to come before the connects, since a policy applies only to rooms connected after it was
    // set.
    manager->set_proxy(through(ProxyServer::Kind::socks5, proxy.port()));

    // The four rooms are started before the first result is awaited, so they share the proxy at
    // the same time. Each result is looked up by id, so the order in which they finish is free.
    manager->connect("plain", plain.url("localhost"));
    manager->connect("tls", tls.url("localhost"));
    manager->connect("wrong-name", wrong_name.url("localhost"));
    // A name nobody can resolve: the proxy's refusal, not our resolver's.
    manager->connect("unknown", "ws://room.velmora.invalid:4000/");
    EXPECT_EQ(outcome("plain"), "connected");
    EXPECT_EQ(outcome("tls"), "connected");
    const auto mismatch = outcome("wrong-name");
    EXPECT_NE(mismatch.find("hostname mismatch"), std::string::npos) << mismatch;
    const auto unknown = outcome("unknown");
    // The prefix alone tells a refusal by the proxy from a failed lookup on this side, so the rest
    // of the text is left open.
    EXPECT_TRUE(unknown.starts_with("error Proxy: ")) << unknown;

    // Frames travel through the tunnel both ways.
    ASSERT_TRUE(eventually([&] { return plain.session_count() == 1 && plain.record(0).handshake_done; }));
    // Session 0 can be used here because the wait above has seen it with its handshake done.
    plain.send_text(0, "PUBLIC:hola");
    ASSERT_TRUE(sink->wait_for_count("plain", "ws-message", 1));
    EXPECT_EQ(manager->send("plain", "LOGIN:x"), std::nullopt);
    ASSERT_TRUE(eventually([&] { return plain.texts(0) == Briefs{"LOGIN:x"}; }));

    const auto log = proxy.log();
    for (auto port : {plain.port(), tls.port(), wrong_name.port()})
        EXPECT_NE(log.find(fmt::format("connected to localhost:{}", port)), std::string::npos) << log;
    EXPECT_EQ(log.find("connected to 127.0.0.1"), std::string::npos) << log;
}

// Runs one manager through good, wrong and missing credentials for each kind of proxy, with a new
// policy and a new id per case. Both kinds must report the same failure with the same text.
TEST_F(ProxyConnectionTest, ProxyCredentialsAreOfferedAndRefusalsAreNamed) {
    const ProxyCredentials good{"sala", "s3cr3t"};
    Microsocks socks(good);
    ConnectProxy http(good);
    TestWsServer server;
    struct Case {
        std::string id;
        ProxyServer::Kind kind;
        std::uint16_t port;
        std::optional<ProxyCredentials> credentials;
        // Compared as a whole with what outcome() returns, so failures include the leading "error
        // ".
        std::string outcome;
    };
    const Case cases[] = {
        {"socks-good", ProxyServer::Kind::socks5, socks.port(), good, "connected"},
        {"socks-wrong", ProxyServer::Kind::socks5, socks.port(), ProxyCredentials{"sala", "nope"},
         "error Proxy: usuario o contraseña rechazados"},
        {"socks-none", ProxyServer::Kind::socks5, socks.port(), std::nullopt,
         "error Proxy: el proxy pide usuario y contraseña"},
        {"http-good", ProxyServer::Kind::http, http.port(), good, "connected"},
        {"http-wrong", ProxyServer::Kind::http, http.port(), ProxyCredentials{"sala", "nope"},
         "error Proxy: usuario o contraseña rechazados"},
        {"http-none", ProxyServer::Kind::http, http.port(), std::nullopt,
         "error Proxy: el proxy pide usuario y contraseña"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Replaces the policy of the previous case; it is read by the connect that follows.
        manager->set_proxy(through(c.kind, c.port, c.credentials));
        manager->connect(c.id, server.url("localhost"));
        EXPECT_EQ(outcome(c.id), c.outcome);
        // A refused room would otherwise keep retrying in the background while the next cases run.
        manager->disconnect(c.id);
    }
    // A refused room that fell back to a direct connection would reach this server and raise the
    // count above two.
    EXPECT_EQ(server.session_count(), 2u);  // the two accepted ones only
}

// Here the rooms are connected one after another, not together as in the SOCKS test, because the
// proxy's requests are compared as an ordered list.
TEST_F(ProxyConnectionTest, ConnectTunnelNamesTheRoomAndKeepsTlsEndToEnd) {
    const auto& pki = test_pki();
    TrustEnvironment::set(pki.ca_file, pki.empty_dir);
    ConnectProxy proxy;
    TestWsServer tls(ServerMode::accept, TestWsServer::Tls{pki.server_chain, pki.server_key});
    TestWsServer wrong_name(ServerMode::accept, TestWsServer::Tls{pki.wrong_name_chain, pki.wrong_name_key});
    start();
    manager->set_proxy(through(ProxyServer::Kind::http, proxy.port()));
    manager->connect("tls", tls.url("localhost"));
    EXPECT_EQ(outcome("tls"), "connected");
    manager->connect("wrong-name", wrong_name.url("localhost"));
    const auto mismatch = outcome("wrong-name");
    // The mismatch shows that the client was given the room's own certificate through the tunnel
    // and checked it against the room's name, not the proxy's.
    EXPECT_NE(mismatch.find("hostname mismatch"), std::string::npos) << mismatch;
    // Names under .invalid are reserved and do not resolve, so the CONNECT request arrives but the
    // proxy cannot open the tunnel.
    manager->connect("unknown", "ws://room.velmora.invalid:4000/");
    EXPECT_EQ(outcome("unknown"), "error Proxy: la sala no es accesible desde el proxy");

    // Each request line must hold the name as written in the URL, plus the port. An address in
    // place of localhost would mean that the name was resolved before it reached the proxy.
    EXPECT_EQ(proxy.requests(), (Briefs{fmt::format("CONNECT localhost:{} HTTP/1.1", tls.port()),
                                        fmt::format("CONNECT localhost:{} HTTP/1.1", wrong_name.port()),
                                        "CONNECT room.velmora.invalid:4000 HTTP/1.1"}));
    ASSERT_TRUE(eventually([&] { return tls.session_count() == 1 && tls.record(0).handshake_done; }));
    tls.send_text(0, "PUBLIC:hola");
    ASSERT_TRUE(sink->wait_for_count("tls", "ws-message", 1));
}

TEST_F(ProxyConnectionTest, AStoppedProxyFailsTheRoomWithBackoffAndNoDirectAttempt) {
    auto proxy = std::make_unique<Microsocks>();
    TestWsServer server;
    start();
    manager->set_proxy(through(ProxyServer::Kind::socks5, proxy->port()));
    manager->connect("room", server.url("localhost"));
    // The room must be up before the proxy stops; otherwise the list below would not begin with a
    // successful connection.
    ASSERT_TRUE(sink->wait_for_count("room", "connected", 1));

    proxy->stop();  // the tunnel goes with the proxy
    // The expected list holds two errors. Waiting for a third makes sure that everything up to the
    // second has been recorded.
    ASSERT_TRUE(sink->wait_for_count("room", "error", 3));
    manager->disconnect("room");
    const auto briefs = sink->briefs("room");
    // Losing an open tunnel is reported as "disconnected", while an attempt that never got through
    // is an "error". Each is followed by the next delay of the shortened back-off: 50 ms first,
    // then 75 ms.
    const Briefs expected_start = {"connecting",
                                   "connected",
                                   "disconnected",
                                   "reconnecting Reintentando en 0.05s",
                                   "connecting",
                                   "error Proxy: conexión rechazada",
                                   "reconnecting Reintentando en 0.075s",
                                   "connecting",
                                   "error Proxy: conexión rechazada"};
    // An ASSERT, because the range built below would run past the end of a shorter list.
    ASSERT_GE(briefs.size(), expected_start.size());
    // Only the first nine entries are compared, as the number of later attempts depends on when
    // the disconnect takes effect.
    EXPECT_EQ(Briefs(briefs.begin(), briefs.begin() + static_cast<std::ptrdiff_t>(expected_start.size())),
              expected_start);
    EXPECT_EQ(server.session_count(), 1u);  // the tunnelled one; nothing came straight
}

TEST_F(ProxyConnectionTest, ChangesApplyToRoomsConnectedAfterwards) {
    TestWsServer server;
    Microsocks proxy;
    start();
    manager->connect("before", server.url("localhost"));
    // Waits for the direct connection to stand before the policy changes, so this room cannot pick
    // up the proxy on its first attempt.
    ASSERT_TRUE(sink->wait_for_count("before", "connected", 1));
    manager->set_proxy(through(ProxyServer::Kind::socks5, proxy.port()));
    manager->connect("after", server.url("localhost"));
    ASSERT_TRUE(sink->wait_for_count("after", "connected", 1));
    const auto log = proxy.log();
    EXPECT_NE(log.find(fmt::format("connected to localhost:{}", server.port())), std::string::npos) << log;
    // The inner search finds the first tunnel and the outer one starts a character later, so it
    // can only hit a second. With no tunnel at all, npos + 1 wraps to 0 and this check passes too;
    // the line above is what proves the first one.
    EXPECT_EQ(log.find("connected to", log.find("connected to") + 1), std::string::npos) << log;  // one tunnel only
}

// A decoded host with a NUL, a line break or a space never leaves, whichever
// way out the settings choose: the resolver would cut the name at the NUL
// (and reach 127.0.0.1), and the CONNECT line would carry forged headers.
TEST_F(ProxyConnectionTest, HostsOutsideHostNamesAreRefusedOnEveryWayOut) {
    Microsocks socks;
    ConnectProxy http;
    TestWsServer server;
    ProxyPolicy direct;
    const std::pair<std::string, ProxyPolicy> ways[] = {
        {"direct", direct},
        {"socks", through(ProxyServer::Kind::socks5, socks.port())},
        {"http", through(ProxyServer::Kind::http, http.port())},
    };
    const std::string hosts[] = {
        "localhost%00.velmora.invalid",
        "127.0.0.1%00.velmora.invalid",
        "localhost%0D%0AX-Forged:%20yes%0D%0A%0D%0AGET%20/%20HTTP/1.1%0D%0AHost:%20localhost",
        "localhost%0Aevil",
        "localhost%0D",
        "localhost%20evil",
    };
    start();
    for (const auto& [way, policy] : ways) {
        manager->set_proxy(policy);
        for (const auto& host : hosts) {
            const std::string id = way + ":" + host;
            SCOPED_TRACE(id);
            const std::string url = fmt::format("ws://{}:{}/", host, server.port());
            manager->connect(id, url);
            EXPECT_EQ(outcome(id), fmt::format("error URL error: invalid host name in URL '{}'", url));
            manager->disconnect(id);
        }
    }
    EXPECT_EQ(server.session_count(), 0u);
    EXPECT_EQ(http.requests(), Briefs{});
    EXPECT_EQ(socks.log().find("connected to"), std::string::npos) << socks.log();
}

// The same holds for a target built by hand, past the URL reader.
TEST(ProxyTransport, AHandBuiltTargetWithAForgedNameGoesNowhere) {
    IoRuntime runtime(1);
    Microsocks socks;
    ConnectProxy http;
    TestWsServer server;
    WsUrl target;
    target.port = server.port();
    ProxyPolicy direct;
    const std::pair<ProxyPolicy, std::string> ways[] = {
        {direct, "URL error: invalid host name"},
        {through(ProxyServer::Kind::socks5, socks.port()), "URL error: invalid host name"},
        {through(ProxyServer::Kind::http, http.port()), "URL error: invalid host name"},
    };
    for (const std::string& host : {std::string("localhost\0.velmora.invalid", 26), std::string("localhost\r\nX: 1"),
                                    std::string("local host")}) {
        target.host = host;
        for (const auto& [policy, error] : ways) {
            SCOPED_TRACE(testing::PrintToString(host));
            auto outcome = boost::asio::co_spawn(
                               runtime.executor(),
                               [&]() -> boost::asio::awaitable<TransportOutcome> {
                                   AttemptCanceller canceller;
                                   co_return co_await open_transport(target, policy, canceller);
                               },
                               boost::asio::use_future)
                               .get();
            EXPECT_FALSE(outcome.socket.has_value());
            EXPECT_EQ(outcome.error, error);
        }
    }
    EXPECT_EQ(server.session_count(), 0u);
    EXPECT_EQ(http.requests(), Briefs{});
    EXPECT_EQ(socks.log().find("connected to"), std::string::npos) << socks.log();
}

// Calls the probe directly on its own runtime, with no manager and no events.
TEST(ProxyProbe, ReportsTheTunnelOrItsFailure) {
    IoRuntime runtime(1);
    TestWsServer server;
    Microsocks proxy;
    const std::uint16_t closed = unused_port();
    // Turns the callback into a blocking call: get() waits until the callback has filled the
    // promise. There is no time limit, so a callback that is never called would hang the test.
    auto probe = [&](const std::string& url, ProxyPolicy policy) {
        std::promise<std::optional<std::string>> result;
        probe_transport(runtime.executor(), url, std::move(policy),
                        [&](std::optional<std::string> error) { result.set_value(std::move(error)); });
        return result.get_future().get();
    };
    // An empty result means that the tunnel was opened.
    EXPECT_EQ(probe(server.url("localhost"), through(ProxyServer::Kind::socks5, proxy.port())), std::nullopt);
    // The probe returns the bare text, without the "error " that the event briefs of the room
    // tests put before it.
    EXPECT_EQ(probe(server.url("localhost"), through(ProxyServer::Kind::socks5, closed)),
              std::optional<std::string>("Proxy: conexión rechazada"));
    EXPECT_EQ(probe(server.url("localhost"), through(ProxyServer::Kind::http, closed)),
              std::optional<std::string>("Proxy: conexión rechazada"));
    EXPECT_NE(proxy.log().find(fmt::format("connected to localhost:{}", server.port())), std::string::npos);
}

// The desktop's proxy lookup as slow as PAC and WPAD can be, answering on
// threads of its own.
class SlowSystemLookup {
public:
    explicit SlowSystemLookup(std::chrono::milliseconds delay) : delay_(delay) {}
    SlowSystemLookup(const SlowSystemLookup&) = delete;
    SlowSystemLookup& operator=(const SlowSystemLookup&) = delete;
    ~SlowSystemLookup() {
        for (auto& t : threads_) t.join();
    }

    std::shared_ptr<const SystemProxyLookup> lookup() {
        return std::make_shared<const SystemProxyLookup>([this](const std::string&, RouteDone done) {
            const std::lock_guard lock(mutex_);
            ++asked_;
            threads_.emplace_back([this, done = std::move(done)] {
                std::this_thread::sleep_for(delay_);
                ++answered_;
                done(ProxyRoute{});
            });
        });
    }
    int asked() const { return asked_; }
    int answered() const { return answered_; }

private:
    std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::atomic<int> asked_{0};
    std::atomic<int> answered_{0};
};

TEST_F(ProxyConnectionTest, ASlowSystemLookupHoldsUpOnlyTheRoomsWaitingForIt) {
    TestWsServer open_room;
    TestWsServer joined_room;
    SlowSystemLookup desktop(4s);
    start();
    manager->connect("open", open_room.url());
    ASSERT_TRUE(sink->wait_for_count("open", "connected", 1));

    ProxyPolicy system;
    system.mode = ProxyMode::system;
    system.system_lookup = desktop.lookup();
    manager->set_proxy(system);
    // More lookups at once than the run time has threads: blocking ones would hold them all.
    const std::vector<std::string> joined = {"joined0", "joined1", "joined2"};
    for (const auto& id : joined) manager->connect(id, joined_room.url());
    ASSERT_TRUE(eventually([&] { return desktop.asked() == 3; }));

    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i) lines.push_back(fmt::format("PUBLIC:línea {}", i));
    open_room.send_texts(0, lines);
    ASSERT_TRUE(sink->wait_for_count("open", "ws-message", lines.size()));
    EXPECT_EQ(desktop.answered(), 0) << "the open room's frames waited for the desktop's lookups";

    // Answered, the rooms that waited take the way it named.
    for (const auto& id : joined) EXPECT_TRUE(sink->wait_for_count(id, "connected", 1)) << id;
    EXPECT_EQ(desktop.answered(), 3);
}

}  // namespace
}  // namespace velmora::test
