#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command_args.h"
#include "bridge/command_reply.h"

namespace velmora {

// Runs one command: reads its arguments from `args` (a missing or mistyped one
// throws ArgumentError, which the table answers), then answers through `reply`
// exactly once, now or later.
using CommandHandler = std::function<void(const CommandArgs& args, ReplyFn reply)>;

// Every command the bridge answers, by exact name. The names and arguments
// are those of host/bridge/contract.json; the suites hold the table to it.
class CommandTable {
public:
    // Throws std::logic_error when `name` is already in the table.
    void add(std::string name, CommandHandler handler);

    // False when no command has this name; the caller answers that itself.
    bool dispatch(std::string_view name, const nlohmann::json& args, const ReplyFn& reply) const;

    // The names in the table, sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace velmora
