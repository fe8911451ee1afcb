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
    // The GLib clock counts microseconds, so 5000 ms becomes 5,000,000. Widening to 64 bits comes
    // before the multiplication, which keeps a long timeout from overflowing an int.
    const auto deadline = g_get_monotonic_time() + gint64{timeout_ms} * 1000;
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        // FALSE means do not block: with nothing ready the call returns, and the predicate and the
        // deadline are looked at again.
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::yield();
    }
    return true;
}

// Pulls the payload numbers back out of the delivered scripts.
std::vector<int> sequence_in(const std::vector<std::string>& scripts, const std::string& producer) {
    std::vector<int> out;
    // Relies on the payload being built with producer first and n second. In
    // {"producer":"a","n":12} the marker ends just before 12, and stoi stops at the brace.
    const std::string marker = "{\"producer\":\"" + producer + "\",\"n\":";
    for (const auto& s : scripts) {
        for (auto pos = s.find(marker); pos != std::string::npos; pos = s.find(marker, pos + 1))
            out.push_back(std::stoi(s.substr(pos + marker.size())));
    }
    return out;
}

TEST(MainLoopEventSink, EventsFromManyThreadsArriveInEmitOrderPerProducerAndBatched) {
    std::vector<std::string> scripts;
    auto sink = std::make_shared<MainLoopEventSink>([&](const std::string& s) { scripts.push_back(s); });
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
    ASSERT_TRUE(spin_until([&] { return sequence_in(scripts, "a").size() == kPerThread &&
                                        sequence_in(scripts, "b").size() == kPerThread &&
                                        sequence_in(scripts, "c").size() == kPerThread; }));
    for (const char* name : {"a", "b", "c"}) {
        auto seq = sequence_in(scripts, name);
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seq[i], i) << name;
    }
    // Thousands of events collapse into far fewer evaluations.
    EXPECT_LT(scripts.size(), 3u * kPerThread / 10);
}

TEST(MainLoopEventSink, ScriptCarriesNameAndPayloadAndSurvivesHostileText) {
    std::vector<std::string> scripts;
    auto sink = std::make_shared<MainLoopEventSink>([&](const std::string& s) { scripts.push_back(s); });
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
    EXPECT_EQ(s.rfind("window.__velmoraEmit&&window.__velmoraEmit([[\"ws-message\",", 0), 0u);
    EXPECT_NE(s.find(R"("data":"</script>\"'\\\n)"), std::string::npos) << s;
    EXPECT_NE(s.find("\xEF\xBF\xBD"), std::string::npos) << "invalid bytes become U+FFFD";
}

}  // namespace
}  // namespace velmora
