#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/event_sink.h"

namespace velmora {

// Host → page events. Producers on any thread append to one FIFO; the GTK
// main loop drains it in a single script evaluation per wake-up, so events
// reach the page in the order they were emitted, at a fraction of the cost
// of one evaluation per event.
class MainLoopEventSink final : public EventSink, public std::enable_shared_from_this<MainLoopEventSink> {
public:
    // `deliver` runs on the main loop with a script that calls the page's
    // event entry point once with every queued event.
    explicit MainLoopEventSink(std::function<void(const std::string& script)> deliver);

    void emit(std::string_view event, nlohmann::ordered_json payload) override;

    // Builds the script for a batch of (event name, payload JSON) pairs.
    static std::string batch_script(const std::deque<std::pair<std::string, std::string>>& batch);

private:
    void drain();

    std::function<void(const std::string&)> deliver_;
    std::mutex mutex_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool scheduled_ = false;
};

}  // namespace velmora
