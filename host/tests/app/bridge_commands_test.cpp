// The host's command table, built as the window builds it, against
// host/bridge/contract.json: every listed command is answered, no other is,
// and each listed argument is read under its listed name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iterator>

#include <glib.h>

#include "app/bridge_commands.h"
#include "bridge/contract_file.h"
#include "bridge/refusals.h"
#include "websocket/io_runtime.h"
#include "websocket/ws_manager.h"

namespace velmora::test {
namespace {

using nlohmann::json;

class DroppingSink : public EventSink {
public:
    void emit(std::string_view, nlohmann::ordered_json) override {}
};

// A value of the first alternative of a contract type.
json sample_of(const std::string& type) {
    const auto first = type_alternatives(type).front();
    if (first.ends_with("[]")) return json::array();
    if (first.front() == '\'') return first.substr(1, first.size() - 2);
    if (first == "string") return "";
    if (first == "number" || first == "integer") return 0;
    if (first == "boolean") return false;
    return nullptr;
}

class BridgeCommandsTest : public ::testing::Test {
protected:
    // No session bus: the notification service starts without one and shows nothing.
    static void SetUpTestSuite() {
        g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", TRUE);
    }

    IoRuntime runtime{1};
    EventSinkPtr sink = std::make_shared<DroppingSink>();
    std::shared_ptr<AppState> state =
        std::make_shared<AppState>(runtime.executor(), std::make_shared<WsManager>(runtime.executor(), sink));
    RoomCommands rooms{state, sink};
    NotificationService notifications{"Velmora tests"};
    LinkOpener opener{nullptr};
    // Never opened: only configure opens the file, and no body runs here.
    HistoryCommands history{std::make_shared<history::HistoryService>(
                                std::filesystem::path(::testing::TempDir()) / "velmora-never-opened.sqlite3", sink),
                            [](std::string, auto chosen) { chosen(std::nullopt); }};
    ProxyService proxies{state, [](const std::string&, const RouteDone& done) { done(ProxyRoute{}); }, nullptr};
    PictureCommands pictures{[](std::function<void(ClipboardPicture)> done) { done({}); }};
    WindowAttention attention{[] {}};
    RoomPasswords room_passwords{state};
    std::filesystem::path state_dir = std::filesystem::path(::testing::TempDir()) / "velmora-bridge-commands-state";
    CommandTable table = bridge_commands(rooms, notifications, opener, history, proxies, pictures, attention,
                                         room_passwords, std::make_shared<StartRecord>(state_dir / "start-marker"),
                                         std::make_shared<ErrorLog>(state_dir / "errors.log"));
    json commands = bridge_contract()["commands"];
};

TEST_F(BridgeCommandsTest, AnswersEveryListedCommandAndNoOther) {
    std::vector<std::string> listed;
    for (const auto& [name, command] : commands.items()) listed.push_back(name);
    std::sort(listed.begin(), listed.end());
    const auto answered = table.names();

    std::vector<std::string> unanswered, unlisted;
    std::set_difference(listed.begin(), listed.end(), answered.begin(), answered.end(), std::back_inserter(unanswered));
    std::set_difference(answered.begin(), answered.end(), listed.begin(), listed.end(), std::back_inserter(unlisted));
    EXPECT_TRUE(unanswered.empty()) << "listed in host/bridge/contract.json but not in the host's table: "
                                    << json(unanswered).dump();
    EXPECT_TRUE(unlisted.empty()) << "in the host's table but not listed in host/bridge/contract.json: "
                                  << json(unlisted).dump();
}

// Each call leaves out one required argument and gives the others, so the
// command refuses before its body runs, naming the one it missed.
TEST(BridgeContractRefusals, TheHostsKindsAreTheListedOnesInOrder) {
    const auto contract = bridge_contract();
    std::vector<std::string> listed, named;
    for (const auto& [name, summary] : contract.at("refusals").items()) {
        listed.push_back(name);
        EXPECT_TRUE(summary.is_string() && !summary.get<std::string>().empty()) << name << " has no summary";
    }
    for (const auto kind : kRefusals) named.emplace_back(refusal_name(kind));
    EXPECT_EQ(named, listed) << "host/bridge/refusals.h and the contract's refusals differ";
}

TEST_F(BridgeCommandsTest, ReadsEachRequiredArgumentUnderItsListedName) {
    for (const auto& [name, command] : commands.items()) {
        std::vector<std::string> required;
        json all = json::object();
        for (const auto& [argument, type] : command["args"].items()) {
            if (!is_required(argument)) continue;
            required.push_back(argument);
            all[argument] = sample_of(type.get<std::string>());
        }
        for (const auto& missing : required) {
            SCOPED_TRACE(name + " without " + missing);
            json args = all;
            args.erase(missing);
            // Some commands read their arguments on a thread of their own: wait for the answer.
            auto answered = std::make_shared<std::promise<CommandReply>>();
            ASSERT_TRUE(
                table.dispatch(name, args, [answered](CommandReply reply) { answered->set_value(std::move(reply)); }));
            auto future = answered->get_future();
            ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "no answer";
            const std::optional<CommandReply> answer = future.get();
            ASSERT_TRUE(answer && answer->error) << "the command ran without its argument";
            EXPECT_NE(answer->error->find("`" + missing + "`"), std::string::npos)
                << "refused for another argument than the listed one: " << *answer->error;
        }
    }
}

}  // namespace
}  // namespace velmora::test
