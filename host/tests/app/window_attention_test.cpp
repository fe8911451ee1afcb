#include "app/window_attention.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora {
namespace {

TEST(WindowAttention, TitleFallsBackWhenThePageHasNone) {
    EXPECT_EQ(window_title_for(nullptr, "Velmora"), "Velmora");
    EXPECT_EQ(window_title_for("", "Velmora"), "Velmora");
    EXPECT_EQ(window_title_for("(2) Velmora", "Velmora"), "(2) Velmora");
}

// The command hands every request to the window, which decides by its own state.
TEST(WindowAttention, EachRequestReachesTheWindowOnceAndIsAnswered) {
    int requests = 0;
    CommandTable table;
    WindowAttention([&requests] { ++requests; }).add_to(table);
    for (int call = 1; call <= 3; ++call) {
        std::optional<CommandReply> answer;
        ASSERT_TRUE(table.dispatch("window:request_attention", nlohmann::json::object(),
                                   [&answer](CommandReply reply) { answer = std::move(reply); }));
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->error);
        EXPECT_TRUE(answer->value.is_null());
        EXPECT_EQ(requests, call);
    }
}

}  // namespace
}  // namespace velmora
