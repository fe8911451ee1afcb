/*
 * Turns one command's JSON arguments into typed C++ values. The typed readers go through lookup,
 * which requires an object holding the key, and then check the type themselves; any mismatch
 * leaves through refuse as an ArgumentError. The argument object is held by reference, so it must
 * outlive the CommandArgs.
 */
#include "bridge/command_args.h"

#include <fmt/format.h>

namespace velmora {

CommandArgs::CommandArgs(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

void CommandArgs::refuse(std::string_view key, std::string_view why) const {
    throw ArgumentError{fmt::format("invalid args `{}` for command `{}`: {}", key, command_, why)};
}

const nlohmann::json& CommandArgs::lookup(std::string_view key) const {
    if (!args_.is_object()) refuse(key, "arguments must be a JSON object");
    auto it = args_.find(key);
    if (it == args_.end()) refuse(key, fmt::format("command {} missing required key {}", command_, key));
    return *it;
}

std::string CommandArgs::string(std::string_view key) const {
    const auto& v = lookup(key);
    if (!v.is_string()) refuse(key, fmt::format("invalid type: {}, expected a string", v.type_name()));
    return v.get<std::string>();
}

std::vector<std::string> CommandArgs::string_array(std::string_view key) const {
    const auto& v = lookup(key);
    if (!v.is_array()) refuse(key, fmt::format("invalid type: {}, expected a sequence", v.type_name()));
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        // One item of another type refuses the whole array; no partial list is returned.
        if (!item.is_string()) refuse(key, fmt::format("invalid type: {}, expected a string", item.type_name()));
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::uint16_t CommandArgs::port(std::string_view key) const {
    const auto& v = lookup(key);
    // A number written as 8080.0 is a float in JSON and is refused here.
    if (!v.is_number_integer()) refuse(key, fmt::format("invalid type: {}, expected a port number", v.type_name()));
    const auto n = v.get<std::int64_t>();
    // The range is checked before narrowing, since 65536 would become 0. An unsigned value too big
    // for int64 turns negative in the conversion above and is refused too.
    if (n < 0 || n > 65535) refuse(key, "a port is a number from 0 to 65535");
    return static_cast<std::uint16_t>(n);
}

}  // namespace velmora
