#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace velmora {

// One bridge call as the page sends it: {"token", "command", "args"}.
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

// Reads and checks one call. The token is compared in constant time.
std::variant<BridgeCall, BridgeRefusal> read_bridge_call(std::string_view text, std::string_view token);

// A fresh random token for this process (hex, 256 bits).
std::string make_bridge_token();

}  // namespace velmora
