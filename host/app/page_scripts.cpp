#include "app/page_scripts.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/page_script_sources.h"

namespace velmora {

namespace {

// Puts each value in place of every occurrence of its __VELMORA_<NAME>__ mark.
std::string fill(std::string_view source, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out(source);
    for (const auto& [mark, value] : values) {
        for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
            out.replace(at, mark.size(), value);
    }
    return out;
}

}  // namespace

std::string bridge_port_script(const std::string& token) {
    // The token goes in as a JSON string literal, which is valid JavaScript,
    // and only here, in memory: the script's source holds a mark for it. It
    // is filled last, so nothing in it is taken for another mark.
    return fill(page_script_sources::kBridgePort, {{"__VELMORA_HANDLER__", kBridgeHandlerName},
                                                   {"__VELMORA_ANSWER_EVENT__", kBridgeAnswerEvent},
                                                   {"__VELMORA_CALL_EVENT__", kBridgeCallEvent},
                                                   {"__VELMORA_TOKEN__", nlohmann::json(token).dump()}});
}

std::string bridge_script() {
    return fill(page_script_sources::kBridge,
                {{"__VELMORA_ANSWER_EVENT__", kBridgeAnswerEvent}, {"__VELMORA_CALL_EVENT__", kBridgeCallEvent}});
}

std::string link_watcher_script() { return std::string(page_script_sources::kLinkWatcher); }

}  // namespace velmora
