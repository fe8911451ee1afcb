// The room commands as the bridge's command table dispatches them: argument
// refusal, routing by exact name, the answers of the connection commands and
// their order of arrival.
#include <condition_variable>
#include <mutex>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "commands/room_commands.h"
#include "commands/ws_manager_state.h"
#include "recording_sink.h"
#include "test_ws_server.h"
#include "websocket/io_runtime.h"
#include "websocket/ws_manager.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Collects the answers in the order they are given.
class Replies {
public:
    // The returned function keeps a pointer to this Replies, so the object has to outlive the
    // commands still waiting to answer. Notifying with the mutex held means a waiter cannot see
    // the new count, return and destroy the object before notify_all is done.
    ReplyFn to(std::size_t index) {
        return [this, index](CommandReply reply) {
            std::lock_guard lock(mutex_);
            answers_.emplace_back(index, std::move(reply));
            changed_.notify_all();
        };
    }

    // Waits for at least n answers, counting those that came before the call, and gives false once
    // the timeout passes.
    bool wait_for(std::size_t n, std::chrono::milliseconds timeout = 30s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return answers_.size() >= n; });
    }

    std::vector<std::pair<std::size_t, CommandReply>> answers() {
        std::lock_guard lock(mutex_);
        return answers_;
    }

    // With no answer in time it hands back a failed reply, so the test fails on its expectations
    // and not on front() of an empty vector.
    CommandReply only() {
        EXPECT_TRUE(wait_for(1));
        auto all = answers();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? CommandReply::fail("no answer") : all.front().second;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::size_t, CommandReply>> answers_;
};

class RoomCommandsTest : public ::testing::Test {
protected:
    RoomCommandsTest() {
        Timings timings;
        // An hour keeps the keep-alive out of a test's span, while the 50 ms steps keep any
        // backoff short.
        timings.keep_alive_period = 1h;
        timings.backoff = {50ms, 50ms, 50ms, 50ms, 50ms};
        auto manager = std::make_shared<WsManager>(runtime.executor(), sink, timings);
        state = std::make_shared<AppState>(runtime.executor(), manager);
        RoomCommands(state, sink, timings).add_to(table);
    }

    ~RoomCommandsTest() override {
        // The commands were built with state, so they go first and state's own reference after
        // them, both while runtime still exists.
        table = {};
        state.reset();  // the manager goes with the last command that holds it
    }

    // Turns the asynchronous dispatch into a plain call by blocking on a local Replies. An unknown
    // name fails the expectation but does not end the call, which then waits out the 30 s in
    // only().
    CommandReply call(std::string_view name, const json& args) {
        Replies replies;
        EXPECT_TRUE(table.dispatch(name, args, replies.to(0)));
        return replies.only();
    }

    // Declared first and so destroyed last: the manager and the state were given its executor.
    IoRuntime runtime{2};
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<AppState> state;
    CommandTable table;
};

TEST_F(RoomCommandsTest, RefusedArgumentsNameTheArgumentAndTheCommandAndRunNothing) {
    struct Case {
        std::string command;
        json args;
        std::string argument;
    };
    // A key is left out, has the wrong type, or holds a list with one bad element. The two
    // ws_disconnect cases pass arguments that are not an object at all, and the refusal must still
    // name connectionId.
    const Case cases[] = {
        {"ws_connect", {{"url", "ws://127.0.0.1:1/"}}, "connectionId"},
        {"ws_connect", {{"connectionId", "r"}}, "url"},
        {"ws_connect", {{"connectionId", 7}, {"url", "ws://127.0.0.1:1/"}}, "connectionId"},
        {"ws_connect", {{"connectionId", "r"}, {"url", nullptr}}, "url"},
        {"ws_send", {{"connectionId", "r"}}, "message"},
        {"ws_send", {{"connectionId", "r"}, {"message", {"a", "b"}}}, "message"},
        {"ws_disconnect", json::array({"r"}), "connectionId"},
        {"ws_disconnect", "r", "connectionId"},
        {"discover_rooms", {{"seeds", "127.0.0.1:1"}}, "seeds"},
        {"discover_rooms", {{"seeds", {"127.0.0.1:1", 5}}}, "seeds"},
        {"discover_rooms", json::object(), "seeds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.args.dump());
        const auto reply = call(c.command, c.args);
        ASSERT_TRUE(reply.error.has_value());
        EXPECT_NE(reply.error->find(c.argument), std::string::npos) << *reply.error;
        EXPECT_NE(reply.error->find(c.command), std::string::npos) << *reply.error;
    }
    // The refusals are already in; the pause gives work started by mistake the time to show itself
    // as an event or a connection.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(sink->events().empty()) << "a refused command must not start anything";
    EXPECT_TRUE(state->ws_manager->active_connections().empty());
}

TEST_F(RoomCommandsTest, UnknownNamesAreLeftToTheCaller) {
    // A typo, another case, a hyphen, an empty name and a trailing space: the table must not
    // normalise names. dispatch returns false and leaves the reply uncalled, so the caller can
    // still answer.
    for (std::string_view name : {"ws_conect", "WS_CONNECT", "ws-connect", "", "ws_connect "}) {
        bool answered = false;
        EXPECT_FALSE(table.dispatch(name, json::object(), [&](CommandReply) { answered = true; })) << name;
        EXPECT_FALSE(answered) << name;
    }
}

TEST_F(RoomCommandsTest, ConnectionCommandsOnAnEmptyTable) {
    const auto sent = call("ws_send", {{"connectionId", "sala:5000"}, {"message", "hola"}});
    EXPECT_EQ(sent.error, "No hay conexión activa con id 'sala:5000'");
    EXPECT_EQ(sent.kind, Refusal::NoConnection);

    const auto disconnected = call("ws_disconnect", {{"connectionId", "sala:5000"}});
    EXPECT_FALSE(disconnected.error);
    EXPECT_TRUE(disconnected.value.is_null());

    const auto listed = call("ws_active_connections", json::object());
    EXPECT_FALSE(listed.error);
    EXPECT_EQ(listed.value.dump(), "[]");

    EXPECT_EQ(call("discover_rooms", {{"seeds", {"no-address", "127.0.0.1"}}}).error,
              "No se proporcionaron direcciones válidas");
    EXPECT_TRUE(sink->events().empty());
}

TEST_F(RoomCommandsTest, CommandsAnswerInArrivalOrder) {
    Replies replies;
    const std::string names[] = {"ws_send", "ws_disconnect", "ws_active_connections"};
    constexpr std::size_t kCalls = 600;
    for (std::size_t i = 0; i < kCalls; ++i) {
        const auto& name = names[i % 3];
        // The three commands take turns: call 0 sends, 1 disconnects, 2 lists, 3 sends again. The
        // same two keys are passed whichever command it is.
        ASSERT_TRUE(table.dispatch(name, {{"connectionId", fmt::format("id{}", i)}, {"message", "x"}}, replies.to(i)));
    }
    ASSERT_TRUE(replies.wait_for(kCalls));
    const auto answers = replies.answers();
    for (std::size_t i = 0; i < kCalls; ++i) {
        // Position must equal call number, so a quick listing may not overtake an earlier send.
        ASSERT_EQ(answers[i].first, i);
        if (i % 3 == 0) {
            // A send's error carries the id it was given, which ties the text to its call: answer
            // 3 must name id3.
            EXPECT_EQ(answers[i].second.error, fmt::format("No hay conexión activa con id 'id{}'", i));
        }
    }
}

TEST_F(RoomCommandsTest, SendsIssuedWithoutWaitingReachTheRoomInOrder) {
    TestWsServer server;
    EXPECT_TRUE(call("ws_connect", {{"connectionId", "r"}, {"url", server.url()}}).value.is_null());
    // The null answer to ws_connect is not taken to mean the room is reached; the test waits for
    // the event before it lists or sends.
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 1));
    EXPECT_EQ(call("ws_active_connections", json::object()).value, json::array({"r"}));

    // As the media transfer does: a head and its pieces, no waiting in between.
    constexpr std::size_t kCount = 10'000;
    Replies replies;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < kCount; ++i) {
        expected.push_back(fmt::format("CHUNK:{}", i));
        ASSERT_TRUE(table.dispatch("ws_send", {{"connectionId", "r"}, {"message", expected.back()}}, replies.to(i)));
    }
    ASSERT_TRUE(replies.wait_for(kCount));
    for (const auto& [index, reply] : replies.answers()) ASSERT_FALSE(reply.error) << index << ": " << *reply.error;
    // An answered send may not have arrived yet, so the server side gets a wait of its own.
    ASSERT_TRUE(eventually([&] { return server.texts(0).size() >= kCount; }, 60s));
    // Comparing whole lists catches a lost, repeated or swapped message alike.
    EXPECT_EQ(server.texts(0), expected);

    EXPECT_TRUE(call("ws_disconnect", {{"connectionId", "r"}}).value.is_null());
    ASSERT_TRUE(sink->wait_for_count("r", "disconnected", 1));
    EXPECT_EQ(call("ws_active_connections", json::object()).value.dump(), "[]");
}

}  // namespace
}  // namespace velmora::test
