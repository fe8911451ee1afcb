// How the size cap shares the kept bytes among rooms and conversations.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "history/fair_share.h"

namespace velmora::history {
namespace {

ChannelUse room(std::uint64_t bytes, bool fast = false) { return {bytes, false, fast}; }
ChannelUse conversation(std::uint64_t bytes) { return {bytes, true, false}; }

TEST(FairShare, QuietChannelsKeepAllAndTheLoudestIsCut) {
    struct Case {
        const char* name;
        std::vector<ChannelUse> channels;
        std::uint64_t budget;
        std::vector<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"everything fits", {room(10), room(20), conversation(5)}, 100, {10, 20, 5}},
        {"max-min: the small rooms keep theirs", {room(10), room(50), room(100)}, 90, {10, 40, 40}},
        {"a flood beside a quiet room", {room(10), room(1000, true)}, 500, {10, 490}},
        // A fast room is held to an equal part until the slower rooms have
        // theirs; plain max-min would give it 425 and the old room 425.
        {"a flood cannot take a slow room's old lines", {room(600), room(600, true), room(50)}, 900, {550, 300, 50}},
        {"what slow rooms leave goes back to the flood", {room(1000, true), room(100)}, 600, {500, 100}},
        {"conversations go last", {room(300), room(300), conversation(100)}, 300, {100, 100, 100}},
        {"over the cap on conversations alone", {room(300), conversation(200), conversation(50)}, 100, {0, 50, 50}},
        {"nothing to keep", {room(10), conversation(10)}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fair_allotments(c.channels, c.budget), c.expected);
    }
}

// Whatever the mix, the budget is used up to what the channels hold, never
// more, and nobody is given more than it has.
TEST(FairShare, AllotmentsFillTheBudgetAndNeverExceedWhatIsHeld) {
    std::mt19937_64 random(20270104);
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<std::uint64_t> size(0, 1'000'000);
    std::bernoulli_distribution coin(0.3);
    for (int round = 0; round < 2000; ++round) {
        std::vector<ChannelUse> channels(static_cast<std::size_t>(count(random)));
        for (auto& c : channels) c = {size(random), coin(random), coin(random)};
        const std::uint64_t held =
            std::accumulate(channels.begin(), channels.end(), std::uint64_t{0},
                            [](std::uint64_t sum, const ChannelUse& c) { return sum + c.bytes; });
        const std::uint64_t budget = size(random) * 4;
        const auto given = fair_allotments(channels, budget);
        ASSERT_EQ(given.size(), channels.size());
        std::uint64_t total = 0;
        std::uint64_t private_held = 0;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            EXPECT_LE(given[i], channels[i].bytes);
            total += given[i];
            if (channels[i].private_conversation) private_held += channels[i].bytes;
        }
        EXPECT_EQ(total, std::min(held, budget)) << "round " << round;
        // Conversations lose nothing while the rooms' lines could pay.
        if (private_held <= budget)
            for (std::size_t i = 0; i < channels.size(); ++i)
                if (channels[i].private_conversation) {
                    EXPECT_EQ(given[i], channels[i].bytes);
                }
    }
}

}  // namespace
}  // namespace velmora::history
