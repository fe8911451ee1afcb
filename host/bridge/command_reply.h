#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/refusals.h"

namespace velmora {

// The answer to one bridge call: a JSON value, or an error text, with the
// refusal's kind when the page tells that refusal apart.
struct CommandReply {
    nlohmann::ordered_json value;
    std::optional<std::string> error;
    std::optional<Refusal> kind;

    static CommandReply ok(nlohmann::ordered_json v = nullptr) { return {std::move(v), std::nullopt, std::nullopt}; }
    static CommandReply fail(std::string message) { return {nullptr, std::move(message), std::nullopt}; }
    static CommandReply refuse(Refusal kind, std::string message) { return {nullptr, std::move(message), kind}; }
};

// Called exactly once per dispatched call, possibly from a worker thread.
using ReplyFn = std::function<void(CommandReply)>;

}  // namespace velmora
