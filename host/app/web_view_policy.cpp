/*
 * Answers the web view's signals by turning each WebKit object into plain values, asking the rule
 * functions for a verdict, and carrying that verdict out. Navigation, new-window and response
 * decisions enter through one callback that dispatches on their type, while permissions,
 * notifications, window creation and downloads each have their own. The static callbacks that need
 * the opener get the policy back from the signal's user data. A handler that returns TRUE has
 * settled the matter; FALSE hands it back to WebKit's default handling.
 */
#include "app/web_view_policy.h"

#include <exception>
#include <string>

#include "app/web_policy.h"
#include "bridge/logging.h"

namespace velmora {

namespace {

const char* request_uri(WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // An empty string stands in for a missing URI because callers build a std::string from the
    // result, which must not be given null.
    return uri ? uri : "";
}

WebKitNavigationAction* navigation_action(WebKitPolicyDecision* decision) {
    // The cast holds for both navigation and new-window decisions, which WebKit delivers as the
    // same decision class; a response decision has a class of its own and must not be passed here.
    return webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

PermissionKind permission_kind(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        // A request counts as microphone only when audio is all it asks for. Audio together with
        // video, or a screen capture with sound, becomes other_media, so a rule that allows the
        // microphone can't let a camera through with it.
        const bool audio_only = webkit_user_media_permission_is_for_audio_device(media) &&
                                !webkit_user_media_permission_is_for_video_device(media) &&
                                !webkit_user_media_permission_is_for_display_device(media);
        return audio_only ? PermissionKind::microphone : PermissionKind::other_media;
    }
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PermissionKind::notification;
    return PermissionKind::other;
}

}  // namespace

// The raw `this` given to the first four signals is what each callback casts back, so the policy
// must stay at one address; that is why copying is deleted.
WebViewPolicy::WebViewPolicy(WebKitWebView* view, const LinkOpener& opener) : opener_(opener) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(permission_request_cb), this);
    g_signal_connect(view, "show-notification", G_CALLBACK(show_notification_cb), this);
    g_signal_connect(view, "create", G_CALLBACK(create_cb), this);
    // The context outlives this policy, so its handler needs no `this`.
    g_signal_connect(webkit_web_view_get_context(view), "download-started", G_CALLBACK(download_started_cb), nullptr);
}

void WebViewPolicy::download_started_cb(WebKitWebContext*, WebKitDownload* download, gpointer) {
    // Nothing is ever saved on the page's say-so: not a frame's attachment,
    // not a link with a download attribute.
    WebKitURIRequest* request = webkit_download_get_request(download);
    // A download may have no request, or a request without a URI; both are logged as an empty
    // address and cancelled all the same.
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    named_logger("app_lib::policy")->warn("Descarga cancelada: {}", uri ? uri : "");
    webkit_download_cancel(download);
}

gboolean WebViewPolicy::decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                         gpointer data) {
    auto* self = static_cast<WebViewPolicy*>(data);
    try {
        switch (type) {
            case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
                return self->decide_navigation(decision);
            case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
                return self->decide_new_window(decision);
            case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
                return self->decide_response(decision);
            default:
                // A decision type not listed here is left to WebKit.
                return FALSE;
        }
    } catch (const std::exception& e) {
        // Nothing may unwind into WebKit; a decision that failed loads nothing.
        named_logger("app_lib::policy")->error("Decisión de navegación fallida: {}", e.what());
        webkit_policy_decision_ignore(decision);
        // TRUE is needed after ignoring, or WebKit would go on to its default handling of a
        // decision already made.
        return TRUE;
    }
}

gboolean WebViewPolicy::decide_navigation(WebKitPolicyDecision* decision) {
    auto* action = navigation_action(decision);
    const std::string uri = request_uri(action);
    // The user-gesture flag lets the rules tell a click from a navigation the page's script
    // started by itself.
    switch (navigation_verdict(uri, webkit_navigation_action_is_user_gesture(action))) {
        case NavigationVerdict::use:
            webkit_policy_decision_use(decision);
            break;
        case NavigationVerdict::open_outside:
            // The opener runs before the decision is settled. If it throws, decide_policy_cb
            // catches the exception and ignores the decision, so the view still stays on its page.
            opener_.open(uri);
            webkit_policy_decision_ignore(decision);
            break;
        case NavigationVerdict::ignore:
            webkit_policy_decision_ignore(decision);
            break;
    }
    return TRUE;
}

gboolean WebViewPolicy::decide_new_window(WebKitPolicyDecision* decision) {
    auto* action = navigation_action(decision);
    const std::string uri = request_uri(action);
    // Only open_outside has an effect here. Even a `use` verdict opens nothing, because the
    // decision is ignored below whatever the verdict.
    if (new_window_verdict(uri, webkit_navigation_action_is_user_gesture(action)) == NavigationVerdict::open_outside)
        opener_.open(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean WebViewPolicy::decide_response(WebKitPolicyDecision* decision) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    const char* raw = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    const std::string uri = raw ? raw : "";
    const bool main_frame = webkit_response_policy_decision_is_main_frame_main_resource(response);
    const bool showable = webkit_response_policy_decision_is_mime_type_supported(response);
    // The verdict depends on whether the response is the main frame's own document and whether the
    // engine can display its MIME type, so the same URI can be treated differently in a frame and
    // at top level.
    switch (response_verdict(uri, main_frame, showable)) {
        case ResponseVerdict::use:
            // FALSE without touching the decision: WebKit's default handling takes the response
            // from here.
            return FALSE;
        case ResponseVerdict::open_outside:
            opener_.open(uri);
            break;
        case ResponseVerdict::ignore:
            named_logger("app_lib::policy")->warn("Respuesta rechazada dentro de un marco: {}", uri);
            break;
    }
    // Reached by both refusing cases: the response is dropped from the view whether or not it was
    // handed to the opener.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean WebViewPolicy::permission_request_cb(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    const char* uri = webkit_web_view_get_uri(view);
    // A view with no URI yet counts as not being on an app page. Every request is answered at once
    // with allow or deny, so none is left pending.
    if (permission_allowed(permission_kind(request), uri && is_app_uri(uri)))
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

gboolean WebViewPolicy::show_notification_cb(WebKitWebView*, WebKitNotification*, gpointer) {
    return TRUE;  // never shown: desktop notifications go through the bridge's service
}

GtkWidget* WebViewPolicy::create_cb(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto* self = static_cast<WebViewPolicy*>(data);
    try {
        const std::string uri = request_uri(action);
        if (new_window_verdict(uri, webkit_navigation_action_is_user_gesture(action)) ==
            NavigationVerdict::open_outside)
            self->opener_.open(uri);
    } catch (const std::exception& e) {
        // The exception stops here because the caller is WebKit's C code; the result is the same
        // null as on success.
        named_logger("app_lib::policy")->error("No se pudo abrir la ventana pedida: {}", e.what());
    }
    return nullptr;  // no second window, ever
}

}  // namespace velmora
