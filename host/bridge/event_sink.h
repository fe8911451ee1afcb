#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/backlog.h"

namespace velmora {

// Where the host's events go. The window shell implements it with an ordered
// queue drained on the GTK main loop; tests implement it by recording.
// Implementations must be safe to call from any thread and must never throw:
// a failed emit is ignored by every caller.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(std::string_view event, nlohmann::ordered_json payload) = 0;

    // The same with the payload already written as JSON text (the hot path of
    // received frames). `share` is given back once the reader has taken the
    // event; sinks that pass JSON on as text override this, and must give the
    // share back in every case (also when the event is dropped).
    // The text and the share are handed over: overrides move them on.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void emit_json(std::string_view event, std::string json, BacklogShare share = {}) {
        auto payload = nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
        if (!payload.is_discarded()) emit(event, std::move(payload));
        share.release();
    }
};

using EventSinkPtr = std::shared_ptr<EventSink>;

}  // namespace velmora
