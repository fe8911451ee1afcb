#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/event_queue.h"

namespace velmora {
namespace {

// Runs the default main context until `done` or a deadline.
template <typename Pred>
bool spin_until(Pred done, int timeout_ms = 5000) {
    const auto deadline = g_get_monotonic_time() + gint64{timeout_ms} * 1000;
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::yield();
    }
    return true;
}

// Pulls the payload numbers back out of the delivered scripts.
std::vector<int> sequence_in(const std::vector<std::string>& scripts, const std::string& producer) {
    std::vector<int> out;
    const std::string marker = "{\"producer\":\"" + producer + "\",\"n\":";
    for (const auto& s : scripts) {
        for (auto pos = s.find(marker); pos != std::string::npos; pos = s.find(marker, pos + 1))
            out.push_back(std::stoi(s.substr(pos + marker.size())));
    }
    return out;
}

TEST(MainLoopEventSink, EventsFromManyThreadsArriveInEmitOrderPerProducerAndBatched) {
    std::vector<std::string> scripts;
    auto sink = std::make_shared<MainLoopEventSink>([&](const std::string& s, MainLoopEventSink::Done done) {
        scripts.push_back(s);
        done();
    });
    constexpr int kPerThread = 5000;
    std::vector<std::thread> producers;
    for (const char* name : {"a", "b", "c"}) {
        producers.emplace_back([sink, name] {
            for (int i = 0; i < kPerThread; ++i) {
                nlohmann::ordered_json payload;
                payload["producer"] = name;
                payload["n"] = i;
                sink->emit("ws-message", std::move(payload));
            }
        });
    }
    for (auto& t : producers) t.join();
    ASSERT_TRUE(spin_until([&] {
        return sequence_in(scripts, "a").size() == kPerThread && sequence_in(scripts, "b").size() == kPerThread &&
               sequence_in(scripts, "c").size() == kPerThread;
    }));
    for (const char* name : {"a", "b", "c"}) {
        auto seq = sequence_in(scripts, name);
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seq[i], i) << name;
    }
    // Thousands of events collapse into far fewer evaluations.
    EXPECT_LT(scripts.size(), 3u * kPerThread / 10);
}

TEST(MainLoopEventSink, ScriptCarriesNameAndPayloadAndSurvivesHostileText) {
    std::vector<std::string> scripts;
    auto sink = std::make_shared<MainLoopEventSink>([&](const std::string& s, MainLoopEventSink::Done done) {
        scripts.push_back(s);
        done();
    });
    nlohmann::ordered_json payload;
    payload["connection_id"] = "r";
    payload["data"] = "</script>\"'\\\n\u2028 ñ";
    sink->emit("ws-message", payload);
    nlohmann::ordered_json bad;
    bad["data"] = std::string("\xff\xfe", 2);  // not UTF-8: replaced, never thrown
    sink->emit("ws-message", bad);
    ASSERT_TRUE(spin_until([&] { return !scripts.empty(); }));
    ASSERT_EQ(scripts.size(), 1u);
    const auto& s = scripts.front();
    EXPECT_EQ(s.rfind("[[\"ws-message\",{\"connection_id\":\"r\"", 0), 0u) << s;
    EXPECT_TRUE(nlohmann::json::accept(s)) << "the batch is one JSON array";
    EXPECT_NE(s.find(R"("data":"</script>\"'\\\n)"), std::string::npos) << s;
    EXPECT_NE(s.find("\xEF\xBF\xBD"), std::string::npos) << "invalid bytes become U+FFFD";
}

TEST(MainLoopEventSink, OneBatchInFlightAtATimeAndNothingLostMeanwhile) {
    std::vector<std::string> batches;
    MainLoopEventSink::Done pending;
    auto sink = std::make_shared<MainLoopEventSink>([&](const std::string& b, MainLoopEventSink::Done done) {
        batches.push_back(b);
        pending = std::move(done);
    });
    auto emit_n = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            nlohmann::ordered_json payload;
            payload["producer"] = "p";
            payload["n"] = i;
            sink->emit("ws-message", std::move(payload));
        }
    };
    emit_n(0, 3);
    ASSERT_TRUE(spin_until([&] { return batches.size() == 1; }));
    emit_n(3, 10);  // the page has not taken the first batch yet
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(batches.size(), 1u) << "no second batch while the first is in flight";
    auto first_done = std::move(pending);
    first_done();
    ASSERT_EQ(batches.size(), 2u) << "what gathered meanwhile goes out as soon as the page is free";
    EXPECT_EQ(sequence_in(batches, "p"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    auto second_done = std::move(pending);
    second_done();
    emit_n(10, 11);
    ASSERT_TRUE(spin_until([&] { return batches.size() == 3; }));
}

TEST(MainLoopEventSink, ABatchStopsGrowingAtItsSizeAndTheRestFollowsInOrder) {
    std::vector<std::string> batches;
    auto sink = std::make_shared<MainLoopEventSink>(
        [&](const std::string& b, MainLoopEventSink::Done done) {
            batches.push_back(b);
            done();
        },
        /*batch_bytes=*/100);
    for (int i = 0; i < 20; ++i) {
        nlohmann::ordered_json payload;
        payload["producer"] = "p";
        payload["n"] = i;  // {"producer":"p","n":N}: 22 or 23 bytes
        sink->emit("ws-message", std::move(payload));
    }
    nlohmann::ordered_json big;
    big["producer"] = "p";
    big["n"] = 20;
    big["pad"] = std::string(500, 'x');  // larger than a batch: goes alone
    sink->emit("ws-message", std::move(big));
    ASSERT_TRUE(spin_until([&] { return sequence_in(batches, "p").size() == 21; }));
    std::vector<int> expected(21);
    for (int i = 0; i < 21; ++i) expected[i] = i;
    EXPECT_EQ(sequence_in(batches, "p"), expected);
    for (const auto& b : batches) EXPECT_LE(sequence_in({b}, "p").size(), 5u) << b;
    EXPECT_EQ(sequence_in({batches.back()}, "p"), (std::vector<int>{20}));
}

TEST(MainLoopEventSink, ABacklogIsGivenBackOnlyOnceThePageHasTakenTheBatch) {
    std::vector<std::string> batches;
    MainLoopEventSink::Done pending;
    auto sink = std::make_shared<MainLoopEventSink>([&](const std::string& b, MainLoopEventSink::Done done) {
        batches.push_back(b);
        pending = std::move(done);
    });
    auto a = std::make_shared<Backlog>(1000);
    auto b = std::make_shared<Backlog>(1000);
    auto emit = [&](const std::shared_ptr<Backlog>& backlog, std::size_t bytes) {
        backlog->add(bytes);
        sink->emit_json("ws-message", R"({"data":"x"})", BacklogShare{backlog, bytes});
    };
    emit(a, 10);
    emit(b, 20);
    emit(a, 30);
    ASSERT_TRUE(spin_until([&] { return batches.size() == 1; }));
    emit(a, 5);  // gathers for the next batch
    EXPECT_EQ(a->pending(), 45u);
    EXPECT_EQ(b->pending(), 20u);
    auto first_done = std::move(pending);
    first_done();
    EXPECT_EQ(a->pending(), 5u) << "only the batch the page took is given back";
    EXPECT_EQ(b->pending(), 0u);
    ASSERT_EQ(batches.size(), 2u);
    auto second_done = std::move(pending);
    second_done();
    EXPECT_EQ(a->pending(), 0u);
}

}  // namespace
}  // namespace velmora
