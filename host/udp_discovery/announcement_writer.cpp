/*
 * Builds an announcement datagram by appending each field to a byte vector in a fixed order.
 * Numbers and texts go through two small helpers, and the server list follows its own count.
 * Oversized input is cut, not refused, so every length written matches the bytes after it.
 */
#include "udp_discovery/announcement_writer.h"

#include <algorithm>

#include "udp_discovery/room_packet.h"

namespace velmora {

namespace {
// Low byte first: 5000 is 0x1388 and is written as 88 13.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_text(std::vector<std::uint8_t>& out, const std::string& text) {
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    put_u16(out, length);
    out.insert(out.end(), text.begin(), text.begin() + length);
}
}  // namespace

std::vector<std::uint8_t> write_announcement(const AnnouncementFields& f) {
    std::vector<std::uint8_t> out;
    out.push_back(kAnnouncementByte);
    put_u16(out, f.port);
    put_u16(out, f.users);
    put_text(out, f.name);
    put_text(out, f.topic);
    out.push_back(f.lang);
    put_text(out, f.version);
    // The count has to fit in one byte, so servers after the 255th are left out.
    const auto count = std::min<std::size_t>(f.servers.size(), 255);
    out.push_back(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const auto ip = f.servers[i].ip;
        // Unlike the ports, addresses go high byte first: 0x7F000001 becomes 7F 00 00 01.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(ip >> shift));
        put_u16(out, f.servers[i].port);
    }
    return out;
}

}  // namespace velmora
