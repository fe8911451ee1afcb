#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {

// Where the host's events go. The window shell implements it with an ordered
// queue drained on the GTK main loop; tests implement it by recording.
// Implementations must be safe to call from any thread and must never throw:
// a failed emit is ignored by every caller.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(std::string_view event, nlohmann::ordered_json payload) = 0;
};

using EventSinkPtr = std::shared_ptr<EventSink>;

}  // namespace velmora
