// The connection table as the commands see it: registration, replacement,
// stale entries, stop requests in every state, and ordered sending.
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_ws_server.h"
#include "ws_fixture.h"

namespace velmora::test {
namespace {

using Briefs = std::vector<std::string>;
using Ids = std::vector<std::string>;

// Longer than several pauses of fast_timings(): time enough for a task that
// wrongly goes on to show itself.
constexpr auto kQuietPeriod = 750ms;

class WsManagerTest : public ManagerFixture {};

TEST_F(WsManagerTest, UnknownIdsAnswerWithoutEvents) {
    start();
    EXPECT_TRUE(manager->active_connections().empty());
    EXPECT_EQ(manager->send("nadie", "hola"), "No hay conexión activa con id 'nadie'");
    manager->disconnect("nadie");
    manager->disconnect("nadie");
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(sink->events().empty());
    EXPECT_TRUE(manager->active_connections().empty());
}

TEST_F(WsManagerTest, SendBeforeConnectedIsRefusedForThatId) {
    TestWsServer server(ServerMode::hold_handshake);
    start();
    manager->connect("sala:1", server.url());
    ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).request_read; }));
    EXPECT_EQ(manager->send("sala:1", "LOGIN:x"), "No hay conexión activa con id 'sala:1'");
    EXPECT_TRUE(manager->active_connections().empty());
}

TEST_F(WsManagerTest, DisconnectOnAnOpenSocketWritesWhatWasQueuedClosesAndNeverReconnects) {
    TestWsServer server;
    start();
    manager->connect("r", server.url());
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 1));
    EXPECT_EQ(manager->active_connections(), Ids{"r"});
    EXPECT_EQ(manager->send("r", "PART:adiós"), std::nullopt);
    manager->disconnect("r");
    EXPECT_TRUE(manager->active_connections().empty());

    ASSERT_TRUE(eventually([&] { return server.record(0).finished; }));
    EXPECT_TRUE(server.record(0).close_frame) << "the client should close with a close frame";
    EXPECT_EQ(server.texts(0), Briefs{"PART:adiós"});
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(sink->briefs("r"), (Briefs{"connecting", "connected", "disconnected"}));
    EXPECT_EQ(server.session_count(), 1u);
    EXPECT_EQ(manager->send("r", "x"), "No hay conexión activa con id 'r'");
}

TEST_F(WsManagerTest, ConnectWithTheSameIdReplacesTheOpenSocket) {
    TestWsServer first;
    TestWsServer second;
    start();
    manager->connect("r", first.url());
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 1));
    manager->connect("r", second.url());
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 2));
    ASSERT_TRUE(sink->wait_for_count("r", "disconnected", 1));
    ASSERT_TRUE(eventually([&] { return first.record(0).finished; }));
    EXPECT_TRUE(first.record(0).close_frame);

    EXPECT_EQ(manager->active_connections(), Ids{"r"});
    EXPECT_EQ(manager->send("r", "para el segundo"), std::nullopt);
    ASSERT_TRUE(eventually([&] { return second.texts(0).size() == 1; }));
    EXPECT_EQ(second.texts(0), Briefs{"para el segundo"});
    EXPECT_TRUE(first.texts(0).empty());

    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(sink->count("r", "reconnecting"), 0u);
    EXPECT_EQ(sink->count("r", "connecting"), 2u);
    EXPECT_EQ(sink->count("r", "disconnected"), 1u);
    EXPECT_EQ(first.session_count(), 1u);
    EXPECT_EQ(second.session_count(), 1u);
}

TEST_F(WsManagerTest, StaleEntryStaysListedUntilItsWriterFails) {
    auto t = fast_timings();
    t.backoff.fill(1h);  // the task stays in its pause for the whole test
    TestWsServer server(ServerMode::accept_then_close);
    start(t);
    manager->connect("r", server.url());
    ASSERT_TRUE(sink->wait_for_count("r", "reconnecting", 1));
    EXPECT_EQ(manager->active_connections(), Ids{"r"});
    // Accepted: the entry is still there, only its writer finds the socket gone.
    EXPECT_EQ(manager->send("r", "tarde"), std::nullopt);
    ASSERT_TRUE(eventually([&] { return manager->active_connections().empty(); }));
    EXPECT_EQ(manager->send("r", "otra"), "No hay conexión activa con id 'r'");
    EXPECT_EQ(sink->briefs("r"),
              (Briefs{"connecting", "connected", "disconnected", "reconnecting Reintentando en 3600s"}));
}

// A stop request reaches a task that has no entry: one that is pausing
// before its next attempt, whether stopped by ws_disconnect or replaced.
TEST_F(WsManagerTest, StopDuringThePauseEndsTheTaskSilently) {
    auto t = fast_timings();
    t.backoff.fill(200ms);
    TestWsServer replacement;
    start(t);
    for (const bool replace : {false, true}) {
        const std::string id = replace ? "replaced" : "disconnected";
        SCOPED_TRACE(id);
        manager->connect(id, fmt::format("ws://127.0.0.1:{}/", unused_port()));
        ASSERT_TRUE(sink->wait_for_count(id, "reconnecting", 1));
        const auto before = sink->briefs(id);  // the pause lasts 200 ms: nothing comes in between
        if (replace)
            manager->connect(id, replacement.url());
        else
            manager->disconnect(id);
        std::this_thread::sleep_for(kQuietPeriod);
        auto after = sink->briefs(id);
        if (replace) {
            // Only the new task speaks from here on.
            ASSERT_GE(after.size(), before.size() + 2);
            EXPECT_EQ(Briefs(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
                      (Briefs{"connecting", "connected"}));
            EXPECT_EQ(manager->active_connections(), Ids{id});
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(before.back(), "reconnecting Reintentando en 0.2s");
        }
    }
}

// ... and one whose attempt is still in its handshake: the attempt is
// abandoned at once (the server sees the connection go), and nothing more is
// emitted for it.
TEST_F(WsManagerTest, StopDuringTheHandshakeAbandonsTheAttempt) {
    TestWsServer holding(ServerMode::hold_handshake);
    TestWsServer replacement;
    start();
    for (const bool replace : {false, true}) {
        const std::string id = replace ? "replaced" : "disconnected";
        SCOPED_TRACE(id);
        const std::size_t index = holding.session_count();
        manager->connect(id, holding.url());
        ASSERT_TRUE(
            eventually([&] { return holding.session_count() == index + 1 && holding.record(index).request_read; }));
        if (replace)
            manager->connect(id, replacement.url());
        else
            manager->disconnect(id);
        // Well before the 30 s handshake limit.
        ASSERT_TRUE(eventually([&] { return holding.record(index).finished; }, 5s));
        std::this_thread::sleep_for(kQuietPeriod);
        EXPECT_EQ(holding.session_count(), index + 1);
        if (replace) {
            EXPECT_EQ(sink->briefs(id), (Briefs{"connecting", "connecting", "connected"}));
            EXPECT_EQ(manager->active_connections(), Ids{id});
            EXPECT_EQ(manager->send(id, "hola"), std::nullopt);
            ASSERT_TRUE(eventually([&] { return replacement.texts(0).size() == 1; }));
        } else {
            EXPECT_EQ(sink->briefs(id), Briefs{"connecting"});
        }
    }
}

TEST_F(WsManagerTest, BurstOfSendsArrivesInOrderWithNoneLost) {
    TestWsServer server;
    start();
    manager->connect("r", server.url());
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 1));
    constexpr int kCount = 10'000;
    Briefs expected;
    for (int i = 0; i < kCount; ++i) {
        expected.push_back(fmt::format("PUBLIC:{:05}", i));
        ASSERT_EQ(manager->send("r", expected.back()), std::nullopt) << i;
    }
    ASSERT_TRUE(eventually([&] { return server.texts(0).size() >= kCount; }, 60s));
    EXPECT_EQ(server.texts(0), expected);
}

}  // namespace
}  // namespace velmora::test
