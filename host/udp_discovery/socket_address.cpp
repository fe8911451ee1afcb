/*
 * Parses seed texts into IPv4 endpoints, and compares, hashes and prints endpoints of either
 * family. Equality and hash belong together as the two halves of an unordered container's key:
 * endpoints that compare equal must hash the same.
 */
#include "udp_discovery/socket_address.h"

#include <charconv>
#include <cstring>
#include <functional>

#include <netinet/in.h>

namespace velmora {

namespace {

std::optional<unsigned short> parse_port(std::string_view text) {
    // Five digits at most keep the value within 99999, so from_chars cannot overflow and its
    // result needs no check. Leading zeros pass: "00080" is port 80.
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

// Only meaningful for an IPv6 endpoint, so callers must settle the family first. The raw structure
// is needed because the asio address does not expose the flow information.
const sockaddr_in6& as_v6(const SocketAddress& a) { return *reinterpret_cast<const sockaddr_in6*>(a.data()); }

}  // namespace

bool SocketAddressEqual::operator()(const SocketAddress& a, const SocketAddress& b) const {
    if (a.protocol() != b.protocol() || a.port() != b.port()) return false;
    if (a.address().is_v4()) return a.address() == b.address();
    const auto& x = as_v6(a);
    const auto& y = as_v6(b);
    return std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0 && x.sin6_flowinfo == y.sin6_flowinfo &&
           x.sin6_scope_id == y.sin6_scope_id;
}

// For IPv6, flow information and scope stay out of the hash. Endpoints differing only there
// collide, and SocketAddressEqual tells them apart.
std::size_t SocketAddressHash::operator()(const SocketAddress& a) const {
    std::size_t h = std::hash<unsigned short>{}(a.port());
    const auto addr = a.address();
    if (addr.is_v4()) return h ^ (std::hash<unsigned long>{}(addr.to_v4().to_uint()) * 0x9E3779B97F4A7C15ull);
    for (const auto byte : addr.to_v6().to_bytes()) h = h * 131 + byte;
    return h;
}

std::optional<SocketAddress> parse_seed(std::string_view text) {
    // Splitting at the last colon leaves "[::1]" as the address of "[::1]:5000", which the IPv4
    // parser then refuses.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto port = parse_port(text.substr(colon + 1));
    if (!port) return std::nullopt;
    // inet_pton: exactly four decimal parts 0-255, no leading zeros, nothing around them.
    boost::system::error_code ec;
    // The error-code overload reports bad text through ec instead of throwing.
    const auto addr = boost::asio::ip::make_address_v4(std::string(text.substr(0, colon)), ec);
    if (ec) return std::nullopt;
    return SocketAddress(addr, *port);
}

std::vector<SocketAddress> parse_seeds(const std::vector<std::string>& seeds) {
    std::vector<SocketAddress> out;
    out.reserve(seeds.size());
    for (const auto& seed : seeds)
        if (auto a = parse_seed(seed)) out.push_back(*a);
    return out;
}

std::string address_text(const SocketAddress& a) {
    const auto addr = a.address();
    if (addr.is_v4()) return addr.to_v4().to_string();
    return boost::asio::ip::address_v6(addr.to_v6().to_bytes()).to_string();  // scope left out
}

}  // namespace velmora
