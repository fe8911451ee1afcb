/*
 * Sorts IPv4 addresses into blocks by comparing their leading bits, and uses the block to decide
 * whether a crawl may follow a learned address. What matches no listed block counts as public.
 */
#include "udp_discovery/address_range.h"

namespace velmora {

AddressRange range_of(const boost::asio::ip::address_v4& address) {
    const auto a = address.to_uint();
    if ((a >> 24) == 127) return AddressRange::loopback;
    if ((a >> 24) == 10) return AddressRange::private_10;
    // Compares the top 12 bits, 172 and then 1, so 172.16 to 172.31 match and 172.32 does not.
    if ((a >> 20) == ((172u << 4) | 1u)) return AddressRange::private_172_16;
    if ((a >> 16) == ((192u << 8) | 168u)) return AddressRange::private_192_168;
    if ((a >> 16) == ((169u << 8) | 254u)) return AddressRange::link_local;
    return AddressRange::public_internet;
}

bool may_probe_learned(const boost::asio::ip::address_v4& learned, AddressRange seed_range) {
    const auto range = range_of(learned);
    return range == AddressRange::public_internet || range == seed_range;
}

}  // namespace velmora
