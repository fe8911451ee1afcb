/*
 * Reads an announcement body front to back through one PacketReader, so the order of the calls is
 * the packet layout. Port, users and name come first and then the optional tail, where a failed
 * read leaves a default and parsing carries on.
 */
#include "udp_discovery/room_packet.h"

#include <array>

#include "bridge/logging.h"
#include "udp_discovery/packet_reader.h"

namespace velmora {

std::optional<RoomAnnouncement> parse_room_packet(const SocketAddress& sender, std::span<const std::uint8_t> body) {
    if (body.size() < 4) return std::nullopt;
    PacketReader reader(body);
    RoomAnnouncement out;
    // The size check above covers both reads, so neither optional can be empty.
    out.room.port = *reader.read_u16();
    out.room.users = *reader.read_u16();

    auto name = reader.read_string();
    if (!name) return std::nullopt;
    out.room.name = std::move(*name);
    out.room.topic = reader.read_string().value_or(std::string());
    out.room.lang = reader.read_u8().value_or(0);
    out.room.version = reader.read_string().value_or(std::string());

    const std::uint8_t count = reader.read_u8().value_or(0);
    for (unsigned i = 0; i < count; ++i) {
        // With 4 or 5 bytes left the address is consumed but the port is missing, so the entry is
        // dropped. A port of 0 also drops its entry, yet all six bytes are consumed and the next
        // entry stays aligned.
        if (reader.remaining() >= 4) {
            std::array<std::uint8_t, 4> ip{};
            for (auto& b : ip) b = *reader.read_u8();
            const auto port = reader.read_u16();
            if (port && *port != 0) out.servers.emplace_back(boost::asio::ip::address_v4(ip), *port);
        } else if (reader.remaining() >= 2) {
            reader.skip(2);
        }
    }

    // Checked only after the tail is read: a blank name rejects the whole
    // announcement, its server list included.
    if (is_blank(out.room.name)) return std::nullopt;

    out.room.ip = address_text(sender);
    static const auto log = named_logger("app_lib::udp_discovery");
    log->info("Sala: '{}' | users={} | lang={} | version='{}' | servers={}", out.room.name, out.room.users,
              out.room.lang, out.room.version, out.servers.size());
    return out;
}

}  // namespace velmora
