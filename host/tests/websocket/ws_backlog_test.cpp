// A page that takes events slower than the room sends them: the read loop
// stops reading while a connection's backlog is full, and every frame still
// arrives once, in order.
#include <deque>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_ws_server.h"
#include "websocket/connection_task.h"
#include "ws_fixture.h"

namespace velmora::test {
namespace {

// Records statuses at once; holds every received frame until the reader is
// blocked (its backlog cannot take one more frame), then gives back a slice,
// like a page busy drawing. Tracks the largest backlog it ever saw.
class SlowPageSink : public EventSink {
public:
    SlowPageSink(std::size_t frame_bytes, std::size_t expected) : frame_bytes_(frame_bytes), expected_(expected) {}
    ~SlowPageSink() override { stop(); }

    void emit(std::string_view name, nlohmann::ordered_json payload) override {
        std::lock_guard lock(mutex_);
        statuses_.push_back(std::string(name) + " " + payload.value("status", std::string()));
    }

    void emit_json(std::string_view, std::string json, BacklogShare share) override {
        std::lock_guard lock(mutex_);
        if (share.backlog) peak_ = std::max(peak_, share.backlog->pending());
        held_.push_back({std::move(json), std::move(share)});
    }

    void start() {
        page_ = std::thread([this] { take_slowly(); });
    }

    void stop() {
        done_ = true;
        if (page_.joinable()) page_.join();
    }

    std::vector<std::string> taken() const {
        std::lock_guard lock(mutex_);
        return taken_;
    }
    std::size_t peak() const {
        std::lock_guard lock(mutex_);
        return peak_;
    }
    std::size_t waits() const {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    struct Held {
        std::string json;
        BacklogShare share;
    };

    void take_slowly() {
        while (!done_) {
            std::vector<Held> slice;
            {
                std::lock_guard lock(mutex_);
                const bool all_here = taken_.size() + held_.size() >= expected_;
                const auto* backlog = held_.empty() ? nullptr : held_.front().share.backlog.get();
                const bool reader_blocked = backlog && !backlog->has_room(frame_bytes_);
                if (reader_blocked) ++waits_;
                if (reader_blocked || all_here) {
                    // A slice of a few hundred frames, like one page batch.
                    const std::size_t n = std::min<std::size_t>(held_.size(), 300 + held_.size() % 200);
                    for (std::size_t i = 0; i < n; ++i) {
                        slice.push_back(std::move(held_.front()));
                        held_.pop_front();
                    }
                }
            }
            if (slice.empty()) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            std::vector<std::string> texts;
            for (auto& h : slice) texts.push_back(nlohmann::json::parse(h.json)["data"].get<std::string>());
            {
                std::lock_guard lock(mutex_);
                taken_.insert(taken_.end(), texts.begin(), texts.end());
            }
            for (auto& h : slice) h.share.release();
        }
    }

    const std::size_t frame_bytes_;
    const std::size_t expected_;
    mutable std::mutex mutex_;
    std::vector<std::string> statuses_;
    std::deque<Held> held_;
    std::vector<std::string> taken_;
    std::size_t peak_ = 0;
    std::size_t waits_ = 0;
    std::atomic<bool> done_{false};
    std::thread page_;
};

// Under ThreadSanitizer (build-tsan/, about ten times slower) the flood is
// smaller: 80,000 frames are still 2.5 times the page's backlog bound.
#if defined(__SANITIZE_THREAD__)
constexpr std::size_t kFloodFrames = 80'000;
#else
constexpr std::size_t kFloodFrames = 200'000;
#endif

TEST(ConnectionBacklog, A200000FrameFloodIntoASlowPageArrivesWholeInOrderWithinTheBound) {
    constexpr std::size_t kFrames = kFloodFrames;
    constexpr std::size_t kFrameBytes = 64;
    auto frame = [](std::size_t i) { return fmt::format("PUBLIC:{:0>57}", i); };
    static_assert(sizeof("PUBLIC:") - 1 + 57 == kFrameBytes);

    auto sink = std::make_shared<SlowPageSink>(kFrameBytes, kFrames);
    TestWsServer server;
    IoRuntime runtime(2);
    WsManager manager(runtime.executor(), sink, fast_timings());
    manager.connect("sala", server.url());
    ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).handshake_done; }));
    sink->start();

    std::vector<std::string> frames;
    frames.reserve(kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) frames.push_back(frame(i));
    server.send_texts(0, frames);
    ASSERT_TRUE(eventually([&] { return sink->taken().size() >= kFrames; }, std::chrono::seconds(120)));
    sink->stop();

    const auto taken = sink->taken();
    ASSERT_EQ(taken.size(), kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) ASSERT_EQ(taken[i], frames[i]) << "frame " << i;
    EXPECT_LE(sink->peak(), kPageBacklogBytes);
    // The page held back often enough for the bound to matter: the reader
    // really stopped at it, many times.
    EXPECT_GT(sink->waits(), 10u);
    EXPECT_GT(sink->peak(), kPageBacklogBytes - kFrameBytes);
}

}  // namespace
}  // namespace velmora::test
