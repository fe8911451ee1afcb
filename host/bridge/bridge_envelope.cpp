#include "bridge/bridge_envelope.h"

#include <sys/random.h>

#include <array>
#include <stdexcept>

#include <fmt/format.h>

namespace velmora {

bool bridge_token_matches(std::string_view prefix, std::string_view token) {
    if (token.empty() || prefix.size() != token.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < token.size(); ++i) diff |= static_cast<unsigned char>(prefix[i] ^ token[i]);
    return diff == 0;
}

std::variant<BridgeCall, BridgeRefusal> read_bridge_call(std::string_view text, std::string_view token) {
    if (!bridge_token_matches(text.substr(0, token.size()), token)) return BridgeRefusal{"Acceso denegado", true};
    if (text.size() > kMaxBridgeMessage)
        return BridgeRefusal{
            fmt::format("bridge message too large ({} bytes, limit {})", text.size(), kMaxBridgeMessage)};
    auto message = nlohmann::json::parse(text.substr(token.size()), nullptr, /*allow_exceptions=*/false);
    if (message.is_discarded() || !message.is_object()) return BridgeRefusal{"bridge message is not a JSON object"};

    auto cmd = message.find("command");
    if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
        return BridgeRefusal{"bridge message names no command"};

    BridgeCall call{cmd->get<std::string>(), nlohmann::json::object()};
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) call.args = std::move(*args);
    return call;
}

std::string make_bridge_token() {
    std::array<unsigned char, kBridgeTokenLength / 2> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        auto n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) throw std::runtime_error("no randomness for the bridge token");
        filled += static_cast<std::size_t>(n);
    }
    std::string hex;
    hex.reserve(kBridgeTokenLength);
    for (auto b : bytes) hex += fmt::format("{:02x}", b);
    return hex;
}

}  // namespace velmora
