#include "app/window_attention.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct CountCase {
    const char* title;
    int count;
};

TEST(WindowAttention, CountInTitle) {
    const CountCase cases[] = {
        {"Velmora", 0},         {"(1) Velmora", 1},
        {"(123) Velmora", 123}, {"(99+) Velmora", 0},
        {"() Velmora", 0},      {"(-3) Velmora", 0},
        {"(3)Velmora", 0},      {"(99999999999999999999) Velmora", 0},
        {"Velmora (3) ", 0},    {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(unread_count_in_title(c.title), c.count) << c.title;
}

TEST(WindowAttention, TitleFallsBackWhenThePageHasNone) {
    EXPECT_EQ(window_title_for(nullptr, "Velmora"), "Velmora");
    EXPECT_EQ(window_title_for("", "Velmora"), "Velmora");
    EXPECT_EQ(window_title_for("(2) Velmora", "Velmora"), "(2) Velmora");
}

TEST(WindowAttention, AsksOnlyWhenTheCountGrowsWhileInactive) {
    AttentionState state;
    EXPECT_FALSE(state.title_changed("Velmora", false));
    EXPECT_TRUE(state.title_changed("(1) Velmora", false));
    EXPECT_FALSE(state.title_changed("(1) Velmora", false));  // unchanged
    EXPECT_FALSE(state.title_changed("(2) Velmora", true));   // the person is there
    EXPECT_FALSE(state.title_changed("(1) Velmora", false));  // fewer
    EXPECT_TRUE(state.title_changed("(3) Velmora", false));
    EXPECT_FALSE(state.title_changed("Velmora", false));
}

}  // namespace
}  // namespace velmora
