#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bridge/payloads.h"
#include "udp_discovery/socket_address.h"

namespace velmora {

inline constexpr std::uint8_t kProbeByte = 0x02;
inline constexpr std::uint8_t kAnnouncementByte = 0x03;

// One parsed room announcement: the room for the interface, and the further
// servers (IPv4, port not 0, in packet order) for the crawl.
struct RoomAnnouncement {
    DiscoveredRoom room;
    std::vector<SocketAddress> servers;
};

// `body` is the datagram after its type byte. Rejects (nothing) only when
// fewer than 4 bytes are given, the name field is missing or cut short, or
// the name is blank; every shortfall in the optional tail gives defaults.
// `sender` supplies the room's "ip". Never throws for any input.
std::optional<RoomAnnouncement> parse_room_packet(const SocketAddress& sender, std::span<const std::uint8_t> body);

}  // namespace velmora
