#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {

// Thrown (and caught by the dispatcher) when a bridge call's arguments lack a
// key or carry the wrong type. The text names the argument and the command.
struct ArgumentError {
    std::string message;
};

// Typed readers for one command's JSON argument object.
class CommandArgs {
public:
    CommandArgs(std::string_view command, const nlohmann::json& args);

    std::string string(std::string_view key) const;
    std::vector<std::string> string_array(std::string_view key) const;
    // A TCP port: a whole number from 0 (none given) to 65535.
    std::uint16_t port(std::string_view key) const;

    // For commands with readers of their own.
    std::string_view command() const { return command_; }
    const nlohmann::json& json() const { return args_; }

private:
    [[noreturn]] void refuse(std::string_view key, std::string_view why) const;
    const nlohmann::json& lookup(std::string_view key) const;

    std::string command_;
    const nlohmann::json& args_;
};

}  // namespace velmora
