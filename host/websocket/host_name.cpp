#include "websocket/host_name.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <idn2.h>

namespace velmora {

namespace {

constexpr std::size_t kMaxName = 253;

bool host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

struct IdnFree {
    void operator()(char* p) const { idn2_free(p); }
};

}  // namespace

bool is_outgoing_host_name(std::string_view host) {
    if (host.ends_with('.')) host.remove_suffix(1);
    if (host.empty() || host.size() > kMaxName) return false;
    std::size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
        } else if (host_char(c)) {
            ++label;  // a label's length is the resolver's to judge
        } else {
            return false;
        }
    }
    return label > 0;
}

std::variant<std::string, std::string> outgoing_host_name(std::string_view host) {
    using Result = std::variant<std::string, std::string>;
    const auto refused = [] { return Result(std::in_place_index<1>, "invalid host name"); };
    const bool ascii =
        std::all_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return is_outgoing_host_name(host) ? Result(std::in_place_index<0>, std::string(host)) : refused();
    // idn2 reads a C string: an embedded NUL would cut the name short.
    if (host.find('\0') != std::string_view::npos) return refused();
    const std::string input(host);
    char* converted = nullptr;
    const int rc = idn2_to_ascii_8z(input.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    const std::unique_ptr<char, IdnFree> owned(converted);
    if (rc != IDN2_OK || !owned) return refused();
    std::string out(owned.get());
    if (!is_outgoing_host_name(out)) return refused();
    return Result(std::in_place_index<0>, std::move(out));
}

}  // namespace velmora
