#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/event_sink.h"
#include "bridge/timings.h"
#include "websocket/connection_table.h"
#include "websocket/network_watch.h"
#include "websocket/proxy_route.h"
#include "websocket/task_control.h"

namespace velmora {

// How much of one connection's received text may wait for the page before
// its read loop stops reading. At least kMaxMessageBytes, so one frame of any
// accepted size fits.
inline constexpr std::size_t kPageBacklogBytes = 2u << 20;

// Emits "ws-status" for id; an emit failure is ignored.
void emit_status(EventSink& sink, const std::string& id, std::string_view status,
                 std::optional<std::string> message = std::nullopt);

// The pause before the next attempt and the next back-off index.
struct BackoffStep {
    std::chrono::milliseconds delay;
    std::size_t next_index;
};
// Delay at `index` in the back-off table (its last entry beyond the table);
// the index then advances up to the last entry.
BackoffStep backoff_step(const Timings& timings, std::size_t index);

// "Reintentando en 10s": the pause in seconds as a decimal number. Whole
// seconds for the real table; a shortened table (tests) keeps its
// milliseconds as a fraction ("Reintentando en 0.05s") so it stays exact.
std::string retry_message(std::chrono::milliseconds delay);

// The "reconnecting" texts that say why a room opens again at once, or why
// it waits; the room shows them as they are.
inline constexpr const char* kResumedText = "Back from sleep: reconnecting";
inline constexpr const char* kNetworkChangedText = "Network changed: reconnecting";
inline constexpr const char* kNoNetworkText = "No network: reconnecting when it is back";
// The "error" of an open socket that answered nothing after a network change.
inline constexpr const char* kNoAnswerText = "No answer from the room after a network change";

struct ConnectionTaskParams {
    std::string id;
    std::string url;
    EventSinkPtr sink;
    std::shared_ptr<ConnectionTable> table;
    std::shared_ptr<TaskControl> control;  // its strand runs the task, its sockets and writers
    Timings timings;
    ProxyPolicy proxy;  // the settings when the room was joined
    // Asked before a pause: a room the network cannot reach waits for the
    // network instead of running through its back-off. Null: always reachable.
    std::shared_ptr<NetworkReach> reach;
};

// Starts the connection task for one ws_connect, detached on the control's
// strand: connect, register, read, keep alive, reconnect with back-off,
// until stopped by request.
void start_connection_task(ConnectionTaskParams params);

}  // namespace velmora
