#pragma once

#include <boost/asio/ip/address_v4.hpp>

namespace velmora {

// The blocks of IPv4 space that are not the public internet. A crawl that
// starts on the internet must not be steered into the user's own machine or
// network by what a stranger's server announces.
enum class AddressRange {
    public_internet,
    loopback,         // 127.0.0.0/8
    private_10,       // 10.0.0.0/8
    private_172_16,   // 172.16.0.0/12
    private_192_168,  // 192.168.0.0/16
    link_local,       // 169.254.0.0/16
};

AddressRange range_of(const boost::asio::ip::address_v4& address);

// Whether a server learned from an announcement may be probed, given the
// range of the seed the crawl followed to it: a public server always; a
// loopback, private or link-local one only when that seed lies in the same block.
bool may_probe_learned(const boost::asio::ip::address_v4& learned, AddressRange seed_range);

}  // namespace velmora
