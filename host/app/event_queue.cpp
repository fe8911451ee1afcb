#include "app/event_queue.h"

#include "app/main_loop.h"

namespace velmora {

MainLoopEventSink::MainLoopEventSink(Deliver deliver, std::size_t batch_bytes)
    : deliver_(std::move(deliver)), batch_bytes_(batch_bytes) {}

void MainLoopEventSink::emit(std::string_view event, nlohmann::ordered_json payload) {
    std::string json;
    try {
        // Invalid UTF-8 never reaches here from our producers; replace rather than throw if it does.
        json = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (...) {
        return;  // emit failures are ignored
    }
    emit_json(event, std::move(json));
}

void MainLoopEventSink::emit_json(std::string_view event, std::string json, BacklogShare share) {
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Item{std::string(event), std::move(json), std::move(share)});
        if (!scheduled_) scheduled_ = schedule = true;
    }
    if (schedule) run_on_main_loop([self = shared_from_this()] { self->drain(); });
}

void MainLoopEventSink::drain() {
    // While a batch is in flight, leave `scheduled_` set: no further wake-ups
    // are queued, and delivered() drains what gathered meanwhile.
    if (in_flight_) return;
    std::deque<Item> batch;
    {
        std::lock_guard lock(mutex_);
        std::size_t bytes = 0;
        while (!queue_.empty() && (batch.empty() || bytes < batch_bytes_)) {
            bytes += queue_.front().json.size();
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        // What is left goes out when the page has taken this batch.
        scheduled_ = !queue_.empty();
    }
    if (batch.empty()) return;
    in_flight_ = true;
    // One share per run of events from the same connection.
    for (auto& item : batch) {
        if (!item.share.backlog) continue;
        if (!in_flight_shares_.empty() && in_flight_shares_.back().backlog == item.share.backlog)
            in_flight_shares_.back().bytes += item.share.bytes;
        else
            in_flight_shares_.push_back(std::move(item.share));
    }
    std::string json = batch_json(batch);
    batch.clear();  // the texts now live in `json` only
    deliver_(json, [self = shared_from_this()] { self->delivered(); });
}

void MainLoopEventSink::delivered() {
    in_flight_ = false;
    for (const auto& share : in_flight_shares_) share.release();
    in_flight_shares_.clear();
    drain();
}

std::string MainLoopEventSink::batch_json(const std::deque<Item>& batch) {
    std::size_t size = 64;
    for (const auto& [name, json, share] : batch) size += name.size() + json.size() + 8;
    std::string script;
    script.reserve(size);
    script += '[';
    bool first = true;
    for (const auto& [name, json, share] : batch) {
        if (!first) script += ',';
        first = false;
        script += "[\"";
        script += name;  // our own event names: plain ASCII, no quoting needed
        script += "\",";
        script += json;
        script += ']';
    }
    script += ']';
    return script;
}

}  // namespace velmora
