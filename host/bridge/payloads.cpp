#include "bridge/payloads.h"

namespace velmora {

namespace {
nlohmann::ordered_json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
}  // namespace

nlohmann::ordered_json to_json(const WsEvent& e) {
    nlohmann::ordered_json j;
    j["connection_id"] = e.connection_id;
    j["data"] = e.data;
    return j;
}

nlohmann::ordered_json to_json(WsEvent&& e) {
    nlohmann::ordered_json j;
    j["connection_id"] = std::move(e.connection_id);
    j["data"] = std::move(e.data);
    return j;
}

nlohmann::ordered_json to_json(const WsStatusEvent& e) {
    nlohmann::ordered_json j;
    j["connection_id"] = e.connection_id;
    j["status"] = e.status;
    j["message"] = optional_text(e.message);
    return j;
}

nlohmann::ordered_json to_json(const DiscoveredRoom& r) {
    nlohmann::ordered_json j;
    j["ip"] = r.ip;
    j["port"] = r.port;
    j["name"] = r.name;
    j["topic"] = r.topic;
    j["users"] = r.users;
    j["lang"] = r.lang;
    j["version"] = r.version;
    return j;
}

nlohmann::ordered_json to_json(const DiscoveryStatus& s) {
    nlohmann::ordered_json j;
    j["status"] = s.status;
    j["rooms_found"] = s.rooms_found;
    j["message"] = optional_text(s.message);
    return j;
}

}  // namespace velmora
