// A room's own password: kept for the run where no secret store runs, never
// in an answer to the page, written as the login command on the room's open
// connection when the page asks, and forgotten again.
#include <chrono>
#include <optional>

#include <glib.h>
#include <gtest/gtest.h>

#include "app/room_passwords.h"
#include "test_ws_server.h"
#include "ws_fixture.h"

namespace velmora::test {
namespace {

constexpr auto kRoom = "127.0.0.1:5000";

class RoomPasswordsTest : public ::testing::Test {
protected:
    // No session bus, so no secret store: the for-the-run memory answers.
    static void SetUpTestSuite() {
        g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", TRUE);
    }

    RoomPasswordsTest() { passwords.add_to(table); }

    // Runs one operation and the main loop until it answers.
    CommandReply call(const std::string& name, nlohmann::json args) {
        std::optional<CommandReply> answer;
        EXPECT_TRUE(table.dispatch(name, args, [&](CommandReply r) { answer = std::move(r); }));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(CommandReply::fail("no answer"));
    }

    IoRuntime runtime{2};
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<AppState> state = std::make_shared<AppState>(
        runtime.executor(), std::make_shared<WsManager>(runtime.executor(), sink, fast_timings()));
    RoomPasswords passwords{state};
    CommandTable table;
};

TEST_F(RoomPasswordsTest, ASavedPasswordLogsInOnTheRoomsConnectionAndNeverComesBack) {
    TestWsServer server;
    boost::asio::post(state->manager_lock, [&] { state->ws_manager->connect(kRoom, server.url()); });
    ASSERT_TRUE(sink->wait_for_count(kRoom, "connected", 1));

    // Nothing saved: nothing is written.
    EXPECT_EQ(call("room_password:status", {{"room", kRoom}}).value, nlohmann::ordered_json({{"saved", false}}));
    EXPECT_EQ(call("room_password:login", {{"room", kRoom}, {"connectionId", kRoom}}).value,
              nlohmann::ordered_json({{"sent", false}}));

    const auto stored = call("room_password:set", {{"room", kRoom}, {"password", "clave de ñandú ★"}});
    ASSERT_FALSE(stored.error);
    EXPECT_EQ(stored.value, nlohmann::ordered_json({{"stored", "session"}}));
    const auto status = call("room_password:status", {{"room", kRoom}});
    EXPECT_EQ(status.value, nlohmann::ordered_json({{"saved", true}}));
    // Another room has none.
    EXPECT_EQ(call("room_password:status", {{"room", "127.0.0.1:5001"}}).value,
              nlohmann::ordered_json({{"saved", false}}));

    const auto login = call("room_password:login", {{"room", kRoom}, {"connectionId", kRoom}});
    ASSERT_FALSE(login.error) << login.value.dump();
    EXPECT_EQ(login.value, nlohmann::ordered_json({{"sent", true}}));
    ASSERT_TRUE(eventually([&] { return server.texts(0).size() == 1; }));
    EXPECT_EQ(server.texts(0), std::vector<std::string>{"COMMAND:login clave de ñandú ★"});
    for (const auto& answer : {stored, status, login})
        EXPECT_EQ(answer.value.dump().find("ñandú"), std::string::npos) << answer.value.dump();

    // A connection that is not open refuses, in its own words.
    const auto refused = call("room_password:login", {{"room", kRoom}, {"connectionId", "nadie"}});
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error, "No hay conexión activa con id 'nadie'");
    EXPECT_EQ(refused.kind, Refusal::NoConnection);

    // "Olvidar contraseña".
    EXPECT_EQ(call("room_password:set", {{"room", kRoom}, {"password", ""}}).value,
              nlohmann::ordered_json({{"stored", nullptr}}));
    EXPECT_EQ(call("room_password:status", {{"room", kRoom}}).value, nlohmann::ordered_json({{"saved", false}}));
    EXPECT_EQ(call("room_password:login", {{"room", kRoom}, {"connectionId", kRoom}}).value,
              nlohmann::ordered_json({{"sent", false}}));
    boost::asio::post(state->manager_lock, [&] { state->ws_manager->disconnect(kRoom); });
}

TEST_F(RoomPasswordsTest, UnusableArgumentsAreRefused) {
    struct Case {
        const char* command;
        nlohmann::json args;
    };
    const Case cases[] = {
        {"room_password:set", {{"room", ""}, {"password", "x"}}},
        {"room_password:set", {{"room", std::string(301, 'a')}, {"password", "x"}}},
        {"room_password:set", {{"room", kRoom}, {"password", "uno\ndos"}}},
        {"room_password:set", {{"room", kRoom}, {"password", "uno\rdos"}}},
        {"room_password:set", {{"room", kRoom}, {"password", std::string(201, 'x')}}},
        {"room_password:status", {{"room", ""}}},
        {"room_password:login", {{"room", ""}, {"connectionId", kRoom}}},
    };
    for (const auto& c : cases) EXPECT_TRUE(call(c.command, c.args).error) << c.command << " " << c.args.dump();
    EXPECT_EQ(call("room_password:status", {{"room", kRoom}}).value, nlohmann::ordered_json({{"saved", false}}));
}

}  // namespace
}  // namespace velmora::test
