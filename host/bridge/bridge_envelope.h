#pragma once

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

// Reads and checks one call: the token prefix first, then the size, and only
// then the JSON after the prefix.
std::variant<BridgeCall, BridgeRefusal> read_bridge_call(std::string_view text, std::string_view token);

// A fresh random token for this process (hex, 256 bits).
std::string make_bridge_token();

}  // namespace velmora
