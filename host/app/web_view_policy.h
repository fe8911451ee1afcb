#pragma once

#include <webkit2/webkit2.h>

#include "app/link_opener.h"

namespace velmora {

// Applies the rules of web_policy.h to one web view: navigation, new-window
// and response decisions, permission requests, and the web view's own
// notifications. Each handler owns one kind of decision and leaves the
// others to the web view.
class WebViewPolicy {
public:
    // Both outlive the policy (the window owns all three).
    WebViewPolicy(WebKitWebView* view, const LinkOpener& opener);
    WebViewPolicy(const WebViewPolicy&) = delete;
    WebViewPolicy& operator=(const WebViewPolicy&) = delete;

private:
    static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static gboolean permission_request_cb(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
    static gboolean show_notification_cb(WebKitWebView*, WebKitNotification*, gpointer self);
    static GtkWidget* create_cb(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static void download_started_cb(WebKitWebContext*, WebKitDownload* download, gpointer);

    gboolean decide_navigation(WebKitPolicyDecision* decision);
    gboolean decide_new_window(WebKitPolicyDecision* decision);
    gboolean decide_response(WebKitPolicyDecision* decision);

    const LinkOpener& opener_;
};

}  // namespace velmora
