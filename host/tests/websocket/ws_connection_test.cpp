// The connection task against a real local WebSocket server: the events of
// each state, back-off, keep-alive and frames passed through unchanged.
#include <algorithm>
#include <functional>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_ws_server.h"
#include "websocket/connection_task.h"
#include "websocket/ws_socket.h"
#include "ws_fixture.h"

namespace velmora::test {
namespace {

using Briefs = std::vector<std::string>;

// Keeps only the status of each event, so a test can compare the order of states without fixing
// the message texts, which it checks separately.
std::vector<std::string> statuses_of(const std::vector<RecordedEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.status());
    return out;
}

// Each test gets a fresh sink and must call start() before it touches the manager. Servers are
// locals of the test body, so they are destroyed before TearDown resets the manager, while
// connection tasks may still be running.
class ConnectionTaskTest : public ManagerFixture {};

// Covers failures at different stages: parsing the URL, resolving, connecting and the upgrade.
// Each must give the same three events and then be retried, even where a retry cannot help, as
// with a bad scheme.
TEST_F(ConnectionTaskTest, EveryFailedAttemptIsConnectingErrorReconnecting) {
    TestWsServer mid_handshake(ServerMode::close_mid_handshake);
    TestWsServer refusing(ServerMode::refuse_upgrade);
    const std::string closed_port = std::to_string(unused_port());
    // A 64-character label is refused by the system resolver before any DNS
    // query is sent, so this name resolves to nothing without leaving the machine.
    const std::string nowhere = std::string(64, 'a') + ".invalid";
    struct Case {
        std::string id;
        std::string url;
        std::string error_fragment;
    };
    // The fragment is looked for inside the error message. An empty one is found in every string,
    // so the mid-handshake case only requires that the message is not empty.
    const Case cases[] = {
        {"refused", "ws://127.0.0.1:" + closed_port + "/", "Connection refused"},
        {"unresolvable", "ws://" + nowhere + ":80/", "could not resolve to any address"},
        {"scheme", "http://127.0.0.1:" + closed_port + "/", "unsupported URL scheme 'http'"},
        {"garbage", "::: not a url :::", "invalid URL"},
        {"mid-handshake", mid_handshake.url(), ""},
        {"upgrade-refused", refusing.url(), "declined"},
    };
    start();
    // All the cases run side by side on one manager; the sink's filter by id keeps their event
    // sequences apart.
    for (const auto& c : cases) manager->connect(c.id, c.url);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The second "reconnecting" closes the second attempt, so at least six events exist by
        // then. Later attempts may already have added more, which the resize to six cuts off.
        ASSERT_TRUE(sink->wait_for_count(c.id, "reconnecting", 2));
        auto events = sink->for_id(c.id);
        events.resize(6);
        EXPECT_EQ(statuses_of(events),
                  (Briefs{"connecting", "error", "reconnecting", "connecting", "error", "reconnecting"}));
        // With three events to an attempt, the errors of the first two attempts sit at indexes 1
        // and 4.
        for (std::size_t i : {1u, 4u}) {
            const auto message = events[i].payload["message"].get<std::string>();
            EXPECT_FALSE(message.empty());
            EXPECT_NE(message.find(c.error_fragment), std::string::npos) << message;
        }
        EXPECT_EQ(sink->count(c.id, "connected"), 0u);
    }
    EXPECT_TRUE(manager->active_connections().empty());
}

TEST_F(ConnectionTaskTest, PausesFollowTheBackoffTableThenStayAtItsLastEntry) {
    start();
    manager->connect("r", fmt::format("ws://127.0.0.1:{}/", unused_port()));
    ASSERT_TRUE(sink->wait_for_count("r", "reconnecting", 7));
    // The seventh pause ends only when the eighth attempt starts. Without this wait the search
    // below could find no "connecting" after the last "reconnecting".
    ASSERT_TRUE(sink->wait_for_count("r", "connecting", 8));

    Briefs announced;
    std::vector<std::chrono::steady_clock::duration> pauses;
    const auto events = sink->for_id("r");
    for (std::size_t i = 0; i < events.size() && announced.size() < 7; ++i) {
        if (events[i].status() != "reconnecting") continue;
        announced.push_back(events[i].payload["message"].get<std::string>());
        // The search starts at the "reconnecting" event itself, which cannot match, so the first
        // hit is the attempt that ended this pause.
        auto next = std::find_if(events.begin() + static_cast<std::ptrdiff_t>(i), events.end(),
                                 [](const RecordedEvent& e) { return e.status() == "connecting"; });
        ASSERT_NE(next, events.end());
        pauses.push_back(next->at - events[i].at);
    }
    // The table has five entries, so pauses six and seven repeat the last one, 150 ms. The texts
    // give seconds without trailing zeros: 100 ms reads "0.1s".
    EXPECT_EQ(announced, (Briefs{"Reintentando en 0.05s", "Reintentando en 0.075s", "Reintentando en 0.1s",
                                 "Reintentando en 0.125s", "Reintentando en 0.15s", "Reintentando en 0.15s",
                                 "Reintentando en 0.15s"}));
    const std::chrono::milliseconds expected[] = {50ms, 75ms, 100ms, 125ms, 150ms, 150ms, 150ms};
    // Only the lower bound is checked, because a loaded machine may wake the task late but a pause
    // must not end early.
    for (std::size_t i = 0; i < pauses.size(); ++i) EXPECT_GE(pauses[i], expected[i]) << "pause " << i;
}

TEST_F(ConnectionTaskTest, ServerClosingAtOnceGivesDisconnectedAndRestartsTheSeries) {
    TestWsServer server(ServerMode::accept_then_close);
    start();
    manager->connect("r", server.url());
    ASSERT_TRUE(sink->wait_for_count("r", "reconnecting", 3));
    auto briefs = sink->briefs("r");
    // A round is four events, so the third "reconnecting" is the twelfth. Nine entries hold two
    // whole rounds plus the "connecting" that opens the third, enough to see the 0.05s pause
    // twice.
    briefs.resize(9);
    // Each open socket resets the series: every pause is the first one.
    EXPECT_EQ(briefs,
              (Briefs{"connecting", "connected", "disconnected", "reconnecting Reintentando en 0.05s", "connecting",
                      "connected", "disconnected", "reconnecting Reintentando en 0.05s", "connecting"}));
    EXPECT_EQ(sink->count("r", "error"), 0u);
}

// Six frames are sent, four of them text. The final text frame marks the end: frames keep their
// order, so once it has arrived, a binary frame sent before it would have shown up too.
TEST_F(ConnectionTaskTest, TextFramesArriveUnchangedAndOtherFramesAreDropped) {
    TestWsServer server;
    start();
    manager->connect("sala", server.url());
    ASSERT_TRUE(sink->wait_for_count("sala", "connected", 1));
    // The client's "connected" does not prove that the server has recorded its own side of the
    // handshake, so the test waits for that before it sends through session 0.
    ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).handshake_done; }));

    // The literal is split after \x03 because a hex escape takes in every hex digit that follows,
    // and "05c" would become part of it. The n after \x06 is not a hex digit, so no split is
    // needed there.
    const std::string accents =
        "ñandú 🎉 日本語 \x03"
        "05color \x06negrita";
    server.send_text(0, "PUBLIC:hola");
    // The explicit length of 10 is needed because the data starts with a zero byte, at which a
    // plain string literal conversion would stop.
    server.send_binary(0, std::string("\x00\x01\xff binary", 10));
    server.send_text(0, accents);
    server.send_text(0, "");
    server.send_binary(0, "PUBLIC:binary looks like text");
    server.send_text(0, "last");
    ASSERT_TRUE(sink->wait_for_count("sala", "ws-message", 4));

    const auto events = sink->for_id("sala");
    // Comparing the serialized text also fixes the order of the fields and an explicit null
    // message, which a field-by-field check would let slip.
    EXPECT_EQ(events[1].payload.dump(), R"({"connection_id":"sala","status":"connected","message":null})");
    Briefs data;
    for (const auto& e : events)
        if (e.name == "ws-message") data.push_back(e.payload["data"].get<std::string>());
    EXPECT_EQ(data, (Briefs{"PUBLIC:hola", accents, "", "last"}));
    EXPECT_EQ(events[2].payload.dump(), R"({"connection_id":"sala","data":"PUBLIC:hola"})");
}

TEST_F(ConnectionTaskTest, ReadFailuresGiveErrorThenDisconnected) {
    struct Case {
        std::string id;
        std::function<void(TestWsServer&)> act;
        std::string error_fragment;
    };
    // In the first case, c3 opens a two-byte UTF-8 sequence but 28 is not a continuation byte. The
    // second case is exactly one byte over the limit; the test after this one covers the limit
    // itself.
    const Case cases[] = {
        // Text frame (FIN, opcode 1, unmasked), two bytes that are not UTF-8.
        {"invalid-utf8", [](TestWsServer& s) { s.send_raw(0, std::string("\x81\x02\xc3\x28", 4)); }, "utf8"},
        {"frame-above-maximum", [](TestWsServer& s) { s.send_large_text(0, kMaxMessageBytes + 1); }, "limit"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new server for each case makes the case's connection session 0, the index that its
        // action uses.
        TestWsServer server;
        manager->connect(c.id, server.url());
        ASSERT_TRUE(sink->wait_for_count(c.id, "connected", 1));
        ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).handshake_done; }));
        server.set_mode(ServerMode::hold_handshake);  // keep the retry from reconnecting meanwhile
        c.act(server);
        ASSERT_TRUE(sink->wait_for_count(c.id, "reconnecting", 1));
        const auto events = sink->for_id(c.id);
        // Guards the iterator range below, which would run past the end with fewer than five
        // events.
        ASSERT_GE(events.size(), 5u);
        EXPECT_EQ(statuses_of({events.begin(), events.begin() + 5}),
                  (Briefs{"connecting", "connected", "error", "disconnected", "reconnecting"}));
        const auto message = events[2].payload["message"].get<std::string>();
        EXPECT_FALSE(message.empty());
        EXPECT_NE(message.find(c.error_fragment), std::string::npos) << message;
        EXPECT_EQ(sink->count(c.id, "ws-message"), 0u);
        // Stops the retrying task before this case's server is destroyed at the end of the
        // iteration.
        manager->disconnect(c.id);
    }
}

TEST_F(ConnectionTaskTest, AFrameOfTheMaximumSizeArrivesWhole) {
    TestWsServer server;
    start();
    manager->connect("r", server.url());
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 1));
    ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).handshake_done; }));
    // The limit is inclusive: a message of exactly kMaxMessageBytes is delivered, and one more
    // byte is an error.
    server.send_large_text(0, kMaxMessageBytes);
    ASSERT_TRUE(sink->wait_for_count("r", "ws-message", 1));
    // Index 2 follows "connecting" and "connected". The whole content is compared, so a truncated
    // message fails too.
    EXPECT_EQ(sink->for_id("r")[2].payload["data"].get<std::string>(), std::string(kMaxMessageBytes, 'x'));
    EXPECT_EQ(sink->count("r", "error"), 0u);
}

// The server goes away without a close frame: the stream ends, which is a
// disconnection, not a failure ("error" would read as "Unable to connect").
TEST_F(ConnectionTaskTest, StreamEndingWithoutCloseFrameIsDisconnectedOnly) {
    TestWsServer server;
    start();
    manager->connect("r", server.url());
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 1));
    ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).handshake_done; }));
    // Waiting for this message before the drop fixes its place in the sequence and shows that the
    // connection was in working order when the stream ended.
    server.send_text(0, "PUBLIC:antes");
    ASSERT_TRUE(sink->wait_for_count("r", "ws-message", 1));
    server.set_mode(ServerMode::hold_handshake);  // keep the retry from reconnecting meanwhile
    server.drop(0);
    ASSERT_TRUE(sink->wait_for_count("r", "reconnecting", 1));
    auto briefs = sink->briefs("r");
    // Cuts off a "connecting" from the retry, which may or may not have been recorded by now.
    briefs.resize(5);
    EXPECT_EQ(briefs, (Briefs{"connecting", "connected", "message PUBLIC:antes", "disconnected",
                              "reconnecting Reintentando en 0.05s"}));
    EXPECT_EQ(sink->count("r", "error"), 0u);
}

// Silence is measured on everything that arrives, answers to our WebSocket
// pings included: a server that answers them stays, one that does not is
// failed once the limit has passed and reconnected.
TEST_F(ConnectionTaskTest, ASilentConnectionFailsAndReconnectsOneThatAnswersPingsStays) {
    auto t = fast_timings();
    t.silence_limit = 300ms;
    TestWsServer answering;
    TestWsServer silent(ServerMode::accept_then_silent);
    start(t);
    manager->connect("answering", answering.url());
    manager->connect("silent", silent.url());
    ASSERT_TRUE(sink->wait_for_count("silent", "reconnecting", 1));
    const auto events = sink->for_id("silent");
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(statuses_of({events.begin(), events.begin() + 5}),
              (Briefs{"connecting", "connected", "error", "disconnected", "reconnecting"}));
    EXPECT_NE(events[2].payload["message"].get<std::string>().find("timeout"), std::string::npos)
        << events[2].payload.dump();
    EXPECT_GE(events[2].at - events[1].at, 300ms);
    ASSERT_TRUE(sink->wait_for_count("silent", "connected", 2)) << "the silent room is tried again";

    // Ten limits after it opened, the answering room, which sent no frame at all, is still open.
    ASSERT_TRUE(sink->wait_for_count("silent", "reconnecting", 3));
    std::this_thread::sleep_until(sink->for_id("answering").at(1).at + 10 * t.silence_limit);
    EXPECT_EQ(sink->briefs("answering"), (Briefs{"connecting", "connected"}));
    EXPECT_EQ(answering.session_count(), 1u);
}

TEST_F(ConnectionTaskTest, KeepAliveSendsPingEveryPeriodStartingOnePeriodAfterConnected) {
    auto t = fast_timings();
    t.keep_alive_period = 150ms;
    TestWsServer server;
    start(t);
    manager->connect("r", server.url());
    // Keep-alives are ordinary text frames reading "PING:", not WebSocket ping frames. They are
    // taken from the session record because server.texts() leaves them out, which the last check
    // of this test relies on.
    auto pings = [&] {
        std::vector<Clock::time_point> out;
        // The lambda is polled from the start, when there may be no session yet to take a record
        // from.
        if (server.session_count() == 0) return out;
        for (const auto& [at, text] : server.record(0).texts)
            if (text == "PING:") out.push_back(at);
        return out;
    };
    ASSERT_TRUE(eventually([&] { return pings().size() >= 3; }));
    const auto record = server.record(0);
    const auto times = pings();
    // The k-th keep-alive comes no earlier than k periods after the socket opened
    // (the timer's first, immediate tick sends nothing).
    for (std::size_t k = 1; k <= 3; ++k) EXPECT_GE(times[k - 1] - record.accepted_at, k * 150ms) << "ping " << k;
    EXPECT_TRUE(server.texts(0).empty());  // nothing but keep-alives was sent
}

// Checks the request as the server received it: the target must keep its query and its "%20" as
// written, neither decoded nor escaped again.
TEST_F(ConnectionTaskTest, HandshakeIsThePlainUpgradeRequestWithoutExtraHeaders) {
    TestWsServer server;
    start();
    manager->connect("r", server.url("127.0.0.1", "/chat?room=1&x=%20"));
    ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).handshake_done; }));
    const auto record = server.record(0);
    EXPECT_EQ(record.target, "/chat?room=1&x=%20");
    std::set<std::string> names;
    std::string host;
    for (const auto& [name, value] : record.headers) {
        std::string lower;
        // Header names are case-insensitive, so they are compared in lower case. The cast matters
        // because std::tolower is undefined for negative char values.
        for (char ch : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        names.insert(lower);
        if (lower == "host") host = value;
    }
    // Comparing whole sets makes an additional header, such as a user agent, fail the test just as
    // a missing one does. A repeated header would not show, since a set merges duplicates.
    EXPECT_EQ(names,
              (std::set<std::string>{"host", "upgrade", "connection", "sec-websocket-key", "sec-websocket-version"}));
    // The port belongs in Host because it is not the default one for the scheme.
    EXPECT_EQ(host, fmt::format("127.0.0.1:{}", server.port()));
}

}  // namespace
}  // namespace velmora::test
