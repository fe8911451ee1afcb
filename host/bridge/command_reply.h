#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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

}  // namespace velmora
