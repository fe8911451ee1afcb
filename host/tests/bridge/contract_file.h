#pragma once

// host/bridge/contract.json as the suites read it, to hold the host to it.
// Its path is compiled in (VELMORA_BRIDGE_CONTRACT).

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora::test {

inline nlohmann::ordered_json bridge_contract() {
    std::ifstream in(VELMORA_BRIDGE_CONTRACT);
    if (!in) throw std::runtime_error("cannot read " VELMORA_BRIDGE_CONTRACT);
    return nlohmann::ordered_json::parse(in);
}

// The alternatives of a contract type: "string | null" gives {"string", "null"}.
inline std::vector<std::string> type_alternatives(std::string_view type) {
    std::vector<std::string> out;
    while (true) {
        const auto bar = type.find(" | ");
        out.emplace_back(type.substr(0, bar));
        if (bar == std::string_view::npos) return out;
        type.remove_prefix(bar + 3);
    }
}

// An argument the host must read: listed without a trailing '?'.
inline bool is_required(std::string_view argument) { return !argument.ends_with('?'); }

}  // namespace velmora::test
