/*
 * Routes bridge calls to handlers by name, holding two kinds in one map: those given parsed
 * arguments and those given the call's raw text. dispatch_call peeks at the name first so that a
 * text command skips the parse here; everything else is parsed and goes through dispatch.
 */
#include "bridge/command_table.h"

#include <stdexcept>

#include "bridge/bridge_envelope.h"

namespace velmora {

void CommandTable::add(std::string name, CommandHandler handler) {
    // Checked first because emplace would silently keep the old handler. Both kinds share the map,
    // so a name cannot be registered once as each.
    if (handlers_.contains(name)) throw std::logic_error("bridge command added twice: " + name);
    handlers_.emplace(std::move(name), std::move(handler));
}

void CommandTable::add_text(std::string name, TextCommandHandler handler) {
    if (handlers_.contains(name)) throw std::logic_error("bridge command added twice: " + name);
    handlers_.emplace(std::move(name), std::move(handler));
}

void CommandTable::dispatch_call(std::string call, const ReplyFn& reply) const {
    if (auto name = peek_bridge_command(call)) {
        auto it = handlers_.find(*name);
        if (it != handlers_.end()) {
            if (const auto* text = std::get_if<TextCommandHandler>(&it->second)) return (*text)(std::move(call), reply);
        }
    }
    // Also reached when the peek found no name, for instance because "args" came before "command";
    // dispatch can still find a text command then.
    auto read = parse_bridge_call(call);
    if (const auto* refusal = std::get_if<BridgeRefusal>(&read)) return reply(CommandReply::fail(refusal->message));
    const auto& parsed = std::get<BridgeCall>(read);
    if (!dispatch(parsed.command, parsed.args, reply))
        reply(CommandReply::fail("command " + parsed.command + " not found"));
}

bool CommandTable::dispatch(std::string_view name, const nlohmann::json& json_args, const ReplyFn& reply) const {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    // A text handler expects a whole call, so the envelope is rebuilt around the parsed arguments.
    if (const auto* text = std::get_if<TextCommandHandler>(&it->second)) {
        (*text)(nlohmann::json{{"command", name}, {"args", json_args}}.dump(), reply);
        return true;
    }
    // Argument errors become the reply here, so a handler must finish reading its arguments before
    // it answers, or the call would be answered twice. Other exceptions pass to the caller.
    try {
        std::get<CommandHandler>(it->second)(CommandArgs(name, json_args), reply);
    } catch (const ArgumentError& e) {
        reply(CommandReply::fail(e.message));
    }
    return true;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> names;
    names.reserve(handlers_.size());
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
}

}  // namespace velmora
