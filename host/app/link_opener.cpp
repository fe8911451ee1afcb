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
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool LinkOpener::open(const std::string& url) const {
    if (!is_external_link(url)) return false;
    GErrorOut error;
    if (!gtk_show_uri_on_window(parent_, url.c_str(), GDK_CURRENT_TIME, error.out()))
        named_logger("app_lib::opener")->warn("No se pudo abrir el enlace: {}", error.message());
    return true;
}

bool LinkOpener::handle(std::string_view name, const nlohmann::json& json_args, const ReplyFn& reply) const {
    if (name != "opener:open_url") return false;
    try {
        CommandArgs args(name, json_args);
        auto url = args.string("url");
        if (open(url))
            reply(CommandReply::ok());
        else
            reply(CommandReply::fail("Solo se abren enlaces http, https, mailto y tel"));
    } catch (const ArgumentError& e) {
        reply(CommandReply::fail(e.message));
    }
    return true;
}

}  // namespace velmora
