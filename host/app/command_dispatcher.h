#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app_state.h"
#include "bridge/event_sink.h"
#include "bridge/timings.h"

namespace velmora {

// The answer to one bridge call: a JSON value, or an error text.
struct CommandReply {
    nlohmann::ordered_json value;
    std::optional<std::string> error;

    static CommandReply ok(nlohmann::ordered_json v = nullptr) { return {std::move(v), std::nullopt}; }
    static CommandReply fail(std::string message) { return {nullptr, std::move(message)}; }
};

// Called exactly once per dispatched call, possibly from a worker thread.
using ReplyFn = std::function<void(CommandReply)>;

// Routes the five commands of the bridge by exact name. Arguments are read
// before a body runs; a refused argument is answered at once and the body
// does not run. Knows nothing of GTK or WebKit.
class CommandDispatcher {
public:
    CommandDispatcher(std::shared_ptr<AppState> state, EventSinkPtr sink, Timings timings = {});

    // False when `name` is not one of the five; the caller answers that itself.
    bool dispatch(std::string_view name, const nlohmann::json& args, ReplyFn reply);

private:
    // Runs `body` on the manager lock, in arrival order, and answers with its result.
    void on_manager(ReplyFn reply, std::function<CommandReply(WsManager&)> body);

    std::shared_ptr<AppState> state_;
    EventSinkPtr sink_;
    Timings timings_;
};

}  // namespace velmora
