#include "bridge/command_table.h"

#include <stdexcept>

namespace velmora {

void CommandTable::add(std::string name, CommandHandler handler) {
    if (handlers_.contains(name)) throw std::logic_error("bridge command added twice: " + name);
    handlers_.emplace(std::move(name), std::move(handler));
}

bool CommandTable::dispatch(std::string_view name, const nlohmann::json& json_args, const ReplyFn& reply) const {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    try {
        it->second(CommandArgs(name, json_args), reply);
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
