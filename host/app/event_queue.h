#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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
    // A batch stops growing once its payloads reach `batch_bytes` (it always
    // holds at least one event): the page handles one batch as one task, so
    // a bounded batch keeps it free to answer calls and paint between them.
    static constexpr std::size_t kBatchBytes = std::size_t{128} * 1024;
    explicit MainLoopEventSink(Deliver deliver, std::size_t batch_bytes = kBatchBytes);

    void emit(std::string_view event, nlohmann::ordered_json payload) override;
    void emit_json(std::string_view event, std::string json, BacklogShare share = {}) override;

    struct Item {
        std::string name;
        std::string json;
        BacklogShare share;
    };
    // Joins (event name, payload JSON) pairs into one JSON array.
    static std::string batch_json(const std::deque<Item>& batch);

private:
    void drain();

    void delivered();

    Deliver deliver_;
    const std::size_t batch_bytes_;
    std::mutex mutex_;
    std::deque<Item> queue_;
    bool scheduled_ = false;  // a drain is pending (guarded by mutex_)
    bool in_flight_ = false;  // main loop only
    // What the batch in flight holds of each connection's backlog, given back
    // once the page has taken it (main loop only).
    std::vector<BacklogShare> in_flight_shares_;
};

}  // namespace velmora
