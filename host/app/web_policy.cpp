/*
 * Decides what the web view may load, open or use, from the address and a few facts about the
 * request. The navigation and response rules both rest on the test for the program's own pages,
 * and the functions keep no state, so they can be called in any order.
 */
#include "app/web_policy.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/app_scheme.h"

namespace velmora {

std::string uri_scheme(std::string_view uri) {
    auto colon = uri.find(':');
    // A leading colon leaves no scheme to read.
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(uri.substr(0, colon));
    // The first character must be a letter, so "1a:x" has no scheme; front() is safe to read
    // because the colon is not at 0.
    if (!std::isalpha(static_cast<unsigned char>(scheme.front())) ||
        !std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool is_app_uri(std::string_view uri) {
    const std::string_view origin(kAppOrigin);
    return uri.size() > origin.size() && uri.substr(0, origin.size()) == origin && uri[origin.size()] == '/';
}

NavigationVerdict navigation_verdict(std::string_view uri, bool user_gesture) {
    const auto scheme = uri_scheme(uri);
    if (scheme == "mailto" || scheme == "tel")
        return user_gesture ? NavigationVerdict::open_outside : NavigationVerdict::ignore;
    // about:blank and blob:/data: documents are what players build inside their own frames.
    static constexpr std::array<std::string_view, 5> framed{"http", "https", "about", "blob", "data"};
    // The program's own scheme is not in the list, so its pages are let through by their full
    // origin.
    if (is_app_uri(uri) || std::find(framed.begin(), framed.end(), scheme) != framed.end())
        return NavigationVerdict::use;
    // Other schemes, and addresses without one, end here even on a user's gesture.
    return NavigationVerdict::ignore;
}

NavigationVerdict new_window_verdict(std::string_view uri, bool user_gesture) {
    return user_gesture && !uri.empty() ? NavigationVerdict::open_outside : NavigationVerdict::ignore;
}

ResponseVerdict response_verdict(std::string_view uri, bool main_frame, bool showable) {
    if (main_frame) return is_app_uri(uri) ? ResponseVerdict::use : ResponseVerdict::open_outside;
    // For a frame, an https page that can be shown is used, while the same address with showable
    // false is ignored.
    return is_app_uri(uri) || !showable ? ResponseVerdict::ignore : ResponseVerdict::use;
}

bool permission_allowed(PermissionKind kind, bool top_frame_is_app) {
    return kind == PermissionKind::microphone && top_frame_is_app;
}

}  // namespace velmora
