#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command_args.h"
#include "bridge/command_reply.h"

namespace velmora {

// Runs one command: reads its arguments from `args` (a missing or mistyped one
// throws ArgumentError, which the table answers), then answers through `reply`
// exactly once, now or later.
using CommandHandler = std::function<void(const CommandArgs& args, ReplyFn reply)>;

// Runs one command that reads its call itself: `call` is the call's JSON text
// (see parse_bridge_call), unread, so that a large call can be read on
// another thread than the window's. Answers through `reply` exactly once.
using TextCommandHandler = std::function<void(std::string call, ReplyFn reply)>;

// Every command the bridge answers, by exact name. The names and arguments
// are those of host/bridge/contract.json; the suites hold the table to it.
class CommandTable {
public:
    // Throws std::logic_error when `name` is already in the table.
    void add(std::string name, CommandHandler handler);
    void add_text(std::string name, TextCommandHandler handler);

    // Runs the call in `call` (a bridge message's JSON after its token): a
    // text command gets the text unread, any other is read here first. A call
    // that cannot be read or names no known command is answered with why.
    void dispatch_call(std::string call, const ReplyFn& reply) const;

    // False when no command has this name; the caller answers that itself.
    bool dispatch(std::string_view name, const nlohmann::json& args, const ReplyFn& reply) const;

    // The names in the table, sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::variant<CommandHandler, TextCommandHandler>, std::less<>> handlers_;
};

}  // namespace velmora
