#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace velmora {

// One bridge call as the page sends it: the token, immediately followed by
// the JSON text {"command", "args"}. The token comes first and has a fixed
// length, so a caller without it is refused after reading that prefix alone,
// however long its message is.
struct BridgeCall {
    std::string command;
    nlohmann::json args;
};

struct BridgeRefusal {
    std::string message;
    bool unauthorised = false;  // no or wrong token: the caller is not our page
};

// Largest call the host reads; a 10 MB message is refused, not parsed.
inline constexpr std::size_t kMaxBridgeMessage = 8u << 20;

// Length of the tokens make_bridge_token gives.
inline constexpr std::size_t kBridgeTokenLength = 64;

// True when `prefix` is exactly `token`; compared in constant time.
bool bridge_token_matches(std::string_view prefix, std::string_view token);

// Checks one call's token prefix, then its size; answers the JSON after the prefix, unread.
std::variant<std::string_view, BridgeRefusal> bridge_call_json(std::string_view text, std::string_view token);

// Reads and checks one call: the token prefix first, then the size, and only
// then the JSON after the prefix.
std::variant<BridgeCall, BridgeRefusal> read_bridge_call(std::string_view text, std::string_view token);

// Reads the JSON part of a call (what follows the token, already checked).
std::variant<BridgeCall, BridgeRefusal> parse_bridge_call(std::string_view json);

// The command a call's JSON names, read without the rest of it, when
// "command" is the object's first key (as the page's bridge writes every
// call); nothing otherwise, and the call is then read whole.
std::optional<std::string> peek_bridge_command(std::string_view json);

// A fresh random token for this process (hex, 256 bits).
std::string make_bridge_token();

}  // namespace velmora
