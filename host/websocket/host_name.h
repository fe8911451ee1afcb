#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace velmora {

// A host as it may go out on the wire (resolver, SOCKS5 request, CONNECT
// line and Host header): letters, digits, '-', '_' and dots, no empty
// label, 253 bytes in all (a final dot allowed). A name with non-ASCII
// letters goes out in its IDNA (ASCII) form. Anything else — a line break,
// a NUL, a space, '@', '/', ':' — is refused, never passed on.
//
// The ASCII host, or the reason it cannot be used.
std::variant<std::string, std::string> outgoing_host_name(std::string_view host);

// True when `host` is already in the form above (ASCII only, no conversion).
bool is_outgoing_host_name(std::string_view host);

}  // namespace velmora
