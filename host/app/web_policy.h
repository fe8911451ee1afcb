#pragma once

#include <string>
#include <string_view>

namespace velmora {

// What the web view may do, decided per kind of request. Pure functions of
// the request's facts, so each rule is tested as a table; WebViewPolicy
// applies them to the web view's signals.

enum class NavigationVerdict {
    use,           // load it in its frame
    ignore,        // do nothing
    open_outside,  // hand it to the desktop's default application
};

// A frame navigates (any frame: the top frame is held by response_verdict).
// Embedded players load web pages in their frames; mail and telephone links
// never load in a frame and leave the program only on a user's gesture.
NavigationVerdict navigation_verdict(std::string_view uri, bool user_gesture);

// A page asks for a new window: there is never a second one. A user's click
// opens the address outside.
NavigationVerdict new_window_verdict(std::string_view uri, bool user_gesture);

enum class ResponseVerdict {
    use,           // the web view's default handling
    ignore,        // the frame gets nothing
    open_outside,  // the top frame stays; the address opens outside
};

// A frame is about to receive its document. The top frame never leaves the
// program's own pages; and the program's pages never load inside a frame,
// where a stranger's page could dress them up or read their storage. A
// document the view cannot show (`showable` false) would become a download:
// the frame gets nothing instead.
ResponseVerdict response_verdict(std::string_view uri, bool main_frame, bool showable);

enum class PermissionKind {
    microphone,    // audio capture only
    other_media,   // camera, screen, or audio with either
    notification,  // the web view's own Notification API
    other,
};

// Voice clips need the microphone, and only the program's own top page may
// have it (embedded frames are held back before they can ask, since their
// frames are not delegated the microphone). Desktop notifications go through
// the bridge's notification service, so the web view's own Notification API
// is refused to every frame, as is everything else.
bool permission_allowed(PermissionKind kind, bool top_frame_is_app);

// True for addresses of the program's own pages (velmora://localhost/…).
bool is_app_uri(std::string_view uri);

// The scheme of `uri` in lower case, "" when it has none.
std::string uri_scheme(std::string_view uri);

}  // namespace velmora
