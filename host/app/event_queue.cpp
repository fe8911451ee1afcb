#include "app/event_queue.h"

#include "app/main_loop.h"

namespace velmora {

MainLoopEventSink::MainLoopEventSink(Deliver deliver) : deliver_(std::move(deliver)) {}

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

void MainLoopEventSink::emit_json(std::string_view event, std::string json) {
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::string(event), std::move(json));
        if (!scheduled_) scheduled_ = schedule = true;
    }
    if (schedule) run_on_main_loop([self = shared_from_this()] { self->drain(); });
}

void MainLoopEventSink::drain() {
    // While a batch is in flight, leave `scheduled_` set: no further wake-ups
    // are queued, and delivered() drains what gathered meanwhile.
    if (in_flight_) return;
    std::deque<std::pair<std::string, std::string>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        scheduled_ = false;
    }
    if (batch.empty()) return;
    in_flight_ = true;
    deliver_(batch_json(batch), [self = shared_from_this()] { self->delivered(); });
}

void MainLoopEventSink::delivered() {
    in_flight_ = false;
    drain();
}

std::string MainLoopEventSink::batch_json(const std::deque<std::pair<std::string, std::string>>& batch) {
    std::size_t size = 64;
    for (const auto& [name, json] : batch) size += name.size() + json.size() + 8;
    std::string script;
    script.reserve(size);
    script += '[';
    bool first = true;
    for (const auto& [name, json] : batch) {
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
