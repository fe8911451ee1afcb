#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/event_sink.h"

namespace velmora {

// Host → page events. Producers on any thread append to one FIFO; the GTK
// main loop drains it in a single page call per wake-up, so events
// reach the page in the order they were emitted, at a fraction of the cost
// of one evaluation per event.
class MainLoopEventSink final : public EventSink, public std::enable_shared_from_this<MainLoopEventSink> {
public:
    using Done = std::function<void()>;
    // `deliver` runs on the main loop with the queued events as one JSON
    // array of [name, payload] pairs, in emit order, and calls `done` (on the
    // main loop) once the page has taken them. Only one batch is in flight at
    // a time: while the page is busy, new events gather into the next batch,
    // so a fast room costs a few large calls instead of many small ones.
    using Deliver = std::function<void(const std::string& batch, Done done)>;
    explicit MainLoopEventSink(Deliver deliver);

    void emit(std::string_view event, nlohmann::ordered_json payload) override;
    void emit_json(std::string_view event, std::string json) override;

    // Joins (event name, payload JSON) pairs into one JSON array.
    static std::string batch_json(const std::deque<std::pair<std::string, std::string>>& batch);

private:
    void drain();

    void delivered();

    Deliver deliver_;
    std::mutex mutex_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool scheduled_ = false;   // a drain is pending (guarded by mutex_)
    bool in_flight_ = false;   // main loop only
};

}  // namespace velmora
