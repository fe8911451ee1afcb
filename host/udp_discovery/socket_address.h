#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/ip/udp.hpp>

namespace velmora {

using SocketAddress = boost::asio::ip::udp::endpoint;

// Equality used by the crawl's lists: IPv4 compares address and port; IPv6
// compares address, port, flow information and scope.
struct SocketAddressEqual {
    bool operator()(const SocketAddress& a, const SocketAddress& b) const;
};

struct SocketAddressHash {
    std::size_t operator()(const SocketAddress& a) const;
};

// A seed, "a.b.c.d:port", by the interface's rule (testdata/address-forms.json,
// which both suites run): four decimal groups 0-255 without leading zeros, a
// port 1-65535. Anything else (IPv6, host names, port 0) gives nothing: the
// host takes no seed the interface would refuse.
std::optional<SocketAddress> parse_seed(std::string_view text);

// Keeps the texts that parse as seeds, in order, duplicates included.
std::vector<SocketAddress> parse_seeds(const std::vector<std::string>& seeds);

// The address alone, in its standard text form (dotted quad, or RFC 5952 for
// IPv6 without a scope): what the interface receives as a room's "ip".
std::string address_text(const SocketAddress& a);

}  // namespace velmora

// "127.0.0.1:5000" and "[::1]:5000", for log lines; formatted only when a
// line is actually written.
template <>
struct fmt::formatter<velmora::SocketAddress> : fmt::formatter<std::string_view> {
    template <typename FormatContext>
    auto format(const velmora::SocketAddress& a, FormatContext& ctx) const -> decltype(ctx.out()) {
        const auto addr = a.address();
        if (addr.is_v6()) return fmt::format_to(ctx.out(), "[{}]:{}", addr.to_v6().to_string(), a.port());
        return fmt::format_to(ctx.out(), "{}:{}", addr.to_v4().to_string(), a.port());
    }
};
