// Any datagram body must either be rejected or give a room whose texts are
// valid UTF-8 (the JSON writer throws otherwise), whose name is not blank and
// whose server list is well-formed; writing that room back and reading it
// again must give the same room. The same bytes, read as text, go through
// the seed parser too.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "bridge/payloads.h"
#include "udp_discovery/announcement_writer.h"
#include "udp_discovery/packet_reader.h"
#include "udp_discovery/room_packet.h"
#include "udp_discovery/socket_address.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    const std::span<const std::uint8_t> body(data, size);
    const SocketAddress sender(boost::asio::ip::address_v4::loopback(), 40000);

    (void)parse_seed(std::string_view(reinterpret_cast<const char*>(data), size));

    const auto parsed = parse_room_packet(sender, body);
    if (!parsed) return 0;
    const auto& room = parsed->room;
    check(size >= 6);
    check(!is_blank(room.name));
    check(room.ip == "127.0.0.1");
    check(parsed->servers.size() <= 255);
    for (const auto& s : parsed->servers) check(s.port() != 0 && s.address().is_v4());
    (void)to_json(room).dump();  // throws (and so aborts) on text that is not UTF-8

    // Round trip: decoded texts are UTF-8, so they read back unchanged.
    if (room.name.size() > 0xFFFF || room.topic.size() > 0xFFFF || room.version.size() > 0xFFFF) return 0;
    AnnouncementFields fields{room.port, room.users, room.name, room.topic, room.lang, room.version, {}};
    for (const auto& s : parsed->servers) fields.servers.push_back({s.address().to_v4().to_uint(), s.port()});
    const auto written = write_announcement(fields);
    const auto again = parse_room_packet(sender, std::span(written).subspan(1));
    check(again.has_value());
    check(again->room == room);
    check(again->servers == parsed->servers);
    return 0;
}
