#pragma once

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "bridge/timings.h"
#include "recording_sink.h"
#include "websocket/io_runtime.h"
#include "websocket/ws_manager.h"

namespace velmora::test {

using namespace std::chrono_literals;

// The real table's shape in milliseconds; no keep-alive unless a test asks.
inline Timings fast_timings() {
    Timings t;
    t.keep_alive_period = 1h;
    t.backoff = {50ms, 75ms, 100ms, 125ms, 150ms};
    return t;
}

// A manager on a real two-thread run time, recording its events.
class ManagerFixture : public ::testing::Test {
protected:
    void start(Timings t = fast_timings()) {
        timings = t;
        runtime = std::make_unique<IoRuntime>(2);
        manager = std::make_unique<WsManager>(runtime->executor(), sink, timings);
    }

    void TearDown() override {
        manager.reset();
        runtime.reset();
    }

    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    Timings timings;
    std::unique_ptr<IoRuntime> runtime;
    std::unique_ptr<WsManager> manager;
};

}  // namespace velmora::test
