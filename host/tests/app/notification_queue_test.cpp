#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/notification_queue.h"
#include "app/notification_service.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Records what the worker shows, and on which thread.
struct Shown {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> titles;
    std::vector<std::thread::id> threads;

    NotificationQueue::Show recorder() {
        return [this](const DesktopNotification& n) {
            std::lock_guard lock(mutex);
            titles.push_back(n.title);
            threads.push_back(std::this_thread::get_id());
            changed.notify_all();
        };
    }
    bool wait_for(std::size_t count, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return titles.size() >= count; });
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return titles.size();
    }
};

TEST(NotificationQueue, AFloodShowsTheBurstThenTheQueueInOrderAndDropsTheRest) {
    Shown shown;
    NotificationQueue queue(shown.recorder(), {.queue = 3, .burst = 2, .interval = 200ms});
    std::size_t accepted = 0;
    for (int i = 0; i < 10000; ++i) accepted += queue.push({std::to_string(i), "cuerpo"}) ? 1 : 0;
    ASSERT_TRUE(shown.wait_for(accepted));
    // Nothing more comes: what was refused is gone.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(shown.count(), accepted);
    EXPECT_LE(accepted, 2u + 3u + 2u);  // burst and queue, and what the worker took while the flood ran
    EXPECT_GE(accepted, 3u);
    std::lock_guard lock(shown.mutex);
    EXPECT_EQ(shown.titles.front(), "0");
    for (std::size_t i = 1; i < shown.titles.size(); ++i)
        EXPECT_LT(std::stoi(shown.titles[i - 1]), std::stoi(shown.titles[i]));
    for (auto id : shown.threads) EXPECT_EQ(id, shown.threads.front()) << "one worker";
    EXPECT_NE(shown.threads.front(), std::this_thread::get_id());
}

TEST(NotificationQueue, AfterTheBurstOneIsShownPerInterval) {
    Shown shown;
    NotificationQueue queue(shown.recorder(), {.queue = 10, .burst = 1, .interval = 300ms});
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.push({std::to_string(i), ""}));
    ASSERT_TRUE(shown.wait_for(3));
    // The first at once, then two intervals.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 550ms);
}

TEST(NotificationQueue, StoppingDropsWhatWaitsAndReturns) {
    Shown shown;
    auto queue = std::make_unique<NotificationQueue>(shown.recorder(),
                                                     NotificationLimits{.queue = 5, .burst = 1, .interval = 60s});
    for (int i = 0; i < 5; ++i) queue->push({"n", ""});
    ASSERT_TRUE(shown.wait_for(1));
    const auto start = std::chrono::steady_clock::now();
    queue.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(shown.count(), 1u);
}

// At exit the notification library may be shut down only once the worker has
// left it; a worker stuck in a call must be reported as still there.
TEST(NotificationQueue, StopTellsWhetherTheWorkerIsStillShowing) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    NotificationQueue queue(
        [&](const DesktopNotification&) {
            std::unique_lock lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        },
        {.queue = 2, .burst = 2, .interval = 10ms});
    ASSERT_TRUE(queue.push({"atascada", ""}));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return inside; }));
    }
    EXPECT_FALSE(queue.stop(100ms)) << "the worker is inside show";
    EXPECT_FALSE(queue.push({"tarde", ""})) << "a stopped queue takes nothing";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    EXPECT_TRUE(queue.stop(10s));
}

TEST(NotificationText, TitleAndBodyAreCutTo256Characters) {
    const std::string long_ascii(300, 'a');
    std::string long_wide;
    for (int i = 0; i < 300; ++i) long_wide += "\xC3\xB1";  // ñ, two bytes each
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"corto", "corto"},
        {std::string(256, 'b'), std::string(256, 'b')},
        {long_ascii, std::string(255, 'a') + "\xE2\x80\xA6"},
        {long_wide, long_wide.substr(0, 255 * 2) + "\xE2\x80\xA6"},
    };
    for (const auto& c : cases) {
        const auto cut = bounded({c.in, c.in});
        EXPECT_EQ(cut.title, c.out);
        EXPECT_EQ(cut.body, c.out);
    }
}

TEST(NotificationText, MarkupIsEscapedForServersThatReadIt) {
    const DesktopNotification raw{R"(<b>ana</b> & "co")", "Zumbido de <a href='x'>ana</a> <i>&amp;</i>"};
    const auto escaped = for_server(raw, true);
    EXPECT_EQ(escaped.title, "&lt;b&gt;ana&lt;/b&gt; &amp; &quot;co&quot;");
    EXPECT_EQ(escaped.body, "Zumbido de &lt;a href=&apos;x&apos;&gt;ana&lt;/a&gt; &lt;i&gt;&amp;amp;&lt;/i&gt;");
    const auto plain = for_server(raw, false);
    EXPECT_EQ(plain.title, raw.title);
    EXPECT_EQ(plain.body, raw.body);
}

}  // namespace
}  // namespace velmora
