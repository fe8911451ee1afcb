#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace velmora {

// Event names, exactly as the interface listens for them.
inline constexpr std::string_view kEventWsMessage = "ws-message";
inline constexpr std::string_view kEventWsStatus = "ws-status";
inline constexpr std::string_view kEventRoomDiscovered = "room-discovered";
inline constexpr std::string_view kEventDiscoveryStatus = "discovery-status";
inline constexpr std::string_view kEventNetworkStatus = "network-status";

// Payload of "ws-message".
struct WsEvent {
    std::string connection_id;
    std::string data;
};

// Payload of "ws-status". `message` is written as JSON null when empty.
struct WsStatusEvent {
    std::string connection_id;
    std::string status;
    std::optional<std::string> message;
};

// Payload of "room-discovered".
struct DiscoveredRoom {
    std::string ip;
    std::uint16_t port = 0;
    std::string name;
    std::string topic;
    std::uint16_t users = 0;
    std::uint8_t lang = 0;
    std::string version;

    bool operator==(const DiscoveredRoom&) const = default;
};

// Payload of "discovery-status".
struct DiscoveryStatus {
    std::string status;
    std::uint64_t rooms_found = 0;
    std::optional<std::string> message;
};

// Payload of "network-status" and the answer of network_state: whether the
// desktop's network monitor sees a network (a default route) at all.
struct NetworkStatus {
    bool online = true;
};

// Keys are written in the order the interface documents them.
nlohmann::ordered_json to_json(const WsEvent& e);
// The JSON text of a "ws-message" payload, written directly: byte for byte
// what to_json(e).dump() gives, without building the tree for every frame.
std::string to_json_text(const WsEvent& e);
// Moves the frame's text into the payload (received frames are copied only once).
nlohmann::ordered_json to_json(WsEvent&& e);
nlohmann::ordered_json to_json(const WsStatusEvent& e);
nlohmann::ordered_json to_json(const DiscoveredRoom& r);
nlohmann::ordered_json to_json(const DiscoveryStatus& s);
nlohmann::ordered_json to_json(const NetworkStatus& s);

}  // namespace velmora
