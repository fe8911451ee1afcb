/*
 * Decides whether an address may be handed to the desktop, rewrites it where needed and launches
 * it. A bridge call goes through open to outbound_link, which applies is_external_link and then
 * rebuilds mailto addresses field by field; http, https and tel addresses pass on unchanged. The
 * checks keep no state between calls.
 */
#include "app/link_opener.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/gobject_ptr.h"
#include "bridge/command_args.h"
#include "bridge/logging.h"

namespace velmora {

bool is_external_link(std::string_view url) {
    static constexpr std::array<std::string_view, 4> allowed{"http", "https", "mailto", "tel"};
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme(url.substr(0, colon));
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return false;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end()) return false;
    // Hierarchical schemes need an authority, so "http:foo" does not pass.
    if ((scheme == "http" || scheme == "https") && url.substr(colon, 3) != "://") return false;
    // Control characters are refused anywhere in the address: one raw tab or line break fails the
    // whole link.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

namespace {

constexpr std::array<std::string_view, 4> kMailFields{"subject", "body", "cc", "bcc"};

std::optional<std::string> unescape(std::string_view text) {
    // An empty view may carry a null pointer, for which GLib also answers null; without this early
    // return an empty field would look like a broken escape.
    if (text.empty()) return std::string();
    GCharPtr plain(g_uri_unescape_segment(text.data(), text.data() + text.size(), nullptr));
    if (!plain) return std::nullopt;  // a broken escape or an encoded NUL
    return std::string(plain.get());
}

// FALSE makes GLib encode non-ASCII bytes too. A decoded & or = in a value turns back into %26 or
// %3D, so it cannot begin another field.
std::string escape(const std::string& plain, const char* reserved_allowed) {
    GCharPtr escaped(g_uri_escape_string(plain.c_str(), reserved_allowed, FALSE));
    return escaped.get();
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// mailto:recipients?field=value&… with only the fields a mail is written from.
std::optional<std::string> clean_mailto(std::string_view url) {
    auto rest = url.substr(url.find(':') + 1);
    rest = rest.substr(0, rest.find('#'));
    const auto question = rest.find('?');
    auto recipients = unescape(rest.substr(0, question));
    // Unreadable recipients refuse the whole link, while an unreadable field further down is
    // merely left out.
    if (!recipients) return std::nullopt;
    std::string clean = "mailto:" + escape(*recipients, "@,+");

    // Becomes & only once a field has been kept, so skipped ones leave no gap:
    // ?attach=f&Subject=a%26b becomes ?subject=a%26b.
    char separator = '?';
    auto query = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const auto equals = pair.find('=');
        const auto name = unescape(pair.substr(0, equals));
        if (!name || std::find(kMailFields.begin(), kMailFields.end(), lower(*name)) == kMailFields.end()) continue;
        // A field without = counts as present but empty: ?subject comes out as ?subject=.
        const auto value = unescape(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!value) continue;
        const bool addresses = lower(*name) == "cc" || lower(*name) == "bcc";
        clean += separator + lower(*name) + "=" + escape(*value, addresses ? "@,+" : "");
        separator = '&';
    }
    return clean;
}

}  // namespace

std::optional<std::string> outbound_link(std::string_view url) {
    if (!is_external_link(url)) return std::nullopt;
    if (lower(std::string(url.substr(0, url.find(':')))) == "mailto") return clean_mailto(url);
    return std::string(url);
}

// False means the address was refused and nothing was launched. A launch that fails is only logged
// and still gives true, so the page gets an ok reply.
bool LinkOpener::open(const std::string& address) const {
    const auto url = outbound_link(address);
    if (!url) return false;
    GErrorOut error;
    if (!gtk_show_uri_on_window(parent_, url->c_str(), GDK_CURRENT_TIME, error.out()))
        named_logger("app_lib::opener")->warn("No se pudo abrir el enlace: {}", error.message());
    return true;
}

void LinkOpener::add_to(CommandTable& table) const {
    table.add("opener:open_url", [this](const CommandArgs& args, const ReplyFn& reply) {
        auto url = args.string("url");
        if (open(url))
            reply(CommandReply::ok());
        else
            reply(CommandReply::fail("Solo se abren enlaces http, https, mailto y tel"));
    });
}

}  // namespace velmora
