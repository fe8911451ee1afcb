#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/event_sink.h"

namespace velmora::test {

struct RecordedEvent {
    std::string name;
    nlohmann::ordered_json payload;
    std::chrono::steady_clock::time_point at;

    std::string connection_id() const { return payload.value("connection_id", std::string()); }
    std::string status() const { return name == "ws-status" ? payload.value("status", std::string()) : name; }
    // The status with its message ("reconnecting Reintentando en 0.05s"), or
    // "message <data>" for a ws-message.
    std::string brief() const {
        if (name == "ws-message") return "message " + payload["data"].get<std::string>();
        const auto& m = payload["message"];
        return m.is_null() ? status() : status() + " " + m.get<std::string>();
    }
};

// Records every event, thread-safe, with a condition to wait on.
class RecordingSink : public EventSink {
public:
    void emit(std::string_view name, nlohmann::ordered_json payload) override {
        std::lock_guard lock(mutex_);
        events_.push_back({std::string(name), std::move(payload), std::chrono::steady_clock::now()});
        changed_.notify_all();
    }

    std::vector<RecordedEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    // The events of one connection id, in emission order.
    std::vector<RecordedEvent> for_id(const std::string& id) const {
        std::lock_guard lock(mutex_);
        std::vector<RecordedEvent> out;
        for (const auto& e : events_)
            if (e.connection_id() == id) out.push_back(e);
        return out;
    }

    std::vector<std::string> briefs(const std::string& id) const {
        std::vector<std::string> out;
        for (const auto& e : for_id(id)) out.push_back(e.brief());
        return out;
    }

    std::size_t count(const std::string& id, std::string_view status) const {
        std::size_t n = 0;
        for (const auto& e : for_id(id))
            if (e.status() == status) ++n;
        return n;
    }

    // Waits until pred(events) holds or the timeout passes; returns pred's last value.
    template <class Pred>
    bool wait_until(Pred pred, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return pred(events_); });
    }

    // Waits until id has emitted `n` events with the given status.
    bool wait_for_count(const std::string& id, std::string_view status, std::size_t n,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        return wait_until(
            [&](const std::vector<RecordedEvent>& events) {
                std::size_t seen = 0;
                for (const auto& e : events)
                    if (e.connection_id() == id && e.status() == status) ++seen;
                return seen >= n;
            },
            timeout);
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedEvent> events_;
};

// Polls a condition that no sink announces (server state, the table).
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace velmora::test
