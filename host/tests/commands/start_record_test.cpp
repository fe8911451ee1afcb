// The start marker across runs: each run is a new StartRecord over the same file.
#include "commands/start_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace velmora {
namespace {

class StartRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("velmora-start-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    StartRecord run() const { return StartRecord(dir / "state" / "start-marker"); }

    std::filesystem::path dir;
};

TEST_F(StartRecordTest, HowARunEndsDecidesWhetherTheNextStartCountsAsFailed) {
    struct Case {
        const char* what;
        std::function<void(StartRecord&)> during;
        bool next_failed;
    };
    const Case cases[] = {
        {"a frame that lasted", [](StartRecord& r) { r.lasted(); }, false},
        {"a normal close with a frame on screen", [](StartRecord& r) { r.frame_on_screen(true), r.clean_exit(); },
         false},
        {"a normal close after the frame went away",
         [](StartRecord& r) { r.frame_on_screen(true), r.frame_on_screen(false), r.clean_exit(); }, true},
        {"a normal close before any frame", [](StartRecord& r) { r.clean_exit(); }, true},
        {"a death with a frame on screen", [](StartRecord& r) { r.frame_on_screen(true); }, true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir);
        auto first = run();
        EXPECT_FALSE(first.begin()) << c.what;
        c.during(first);
        auto next = run();
        EXPECT_EQ(next.begin(), c.next_failed) << c.what;
    }
}

TEST_F(StartRecordTest, ARunAnswersTheSameEveryTimeItIsAsked) {
    run().begin();  // left its marker
    auto second = run();
    EXPECT_TRUE(second.begin());
    EXPECT_TRUE(second.begin());  // the page loaded again in the same run
    second.lasted();
    EXPECT_TRUE(second.begin());
    EXPECT_FALSE(run().begin());
}

TEST_F(StartRecordTest, ARunWhosePageNeverStartedLeavesTheMarkerOfTheOneBefore) {
    run().begin();
    auto silent = run();
    silent.frame_on_screen(true);
    silent.clean_exit();
    EXPECT_TRUE(run().begin());
}

TEST_F(StartRecordTest, TheCommandsReadTheirArgumentsAndReachTheRecord) {
    auto record = std::make_shared<StartRecord>(dir / "start-marker");
    CommandTable table;
    add_start_commands(table, record);
    auto call = [&](const char* name, nlohmann::json args) {
        CommandReply answer;
        EXPECT_TRUE(table.dispatch(name, args, [&](CommandReply r) { answer = std::move(r); }));
        return answer;
    };
    EXPECT_EQ(call("start:begin", nlohmann::json::object()).value.dump(), R"({"last_start_failed":false})");
    EXPECT_TRUE(call("start:frame", {{"on_screen", "yes"}}).error.has_value());
    EXPECT_FALSE(call("start:frame", {{"on_screen", true}}).error.has_value());
    record->clean_exit();
    EXPECT_FALSE(std::filesystem::exists(dir / "start-marker"));
}

}  // namespace
}  // namespace velmora
