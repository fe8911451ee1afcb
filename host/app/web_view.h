#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/app_context.h"
#include "app/gobject_ptr.h"
#include "app/proxy_service.h"
#include "app/web_proxy.h"

namespace velmora {

// The web view on the app's pages and what it is made with: local storage
// and caches in the user's XDG folders, the web context serving the app's
// scheme (and letting WebKitWebDriver in under automation), and the engine's
// settings. Settings of the view, its context or its data manager belong here.
class AppWebView {
public:
    // `content` carries the page scripts and the bridge's message handler.
    AppWebView(const AppContext& context, bool automation, WebKitUserContentManager* content);
    ~AppWebView();
    AppWebView(const AppWebView&) = delete;
    AppWebView& operator=(const AppWebView&) = delete;

    // Floating until a container takes it, then owned by that container;
    // null once the view has been destroyed.
    WebKitWebView* view() const { return view_; }

    // The way the view's own requests (pictures, players, the room list, the
    // GIF service) leave: the rooms' way, as ProxyService decides it.
    void set_network_proxy(const WebProxy& proxy);

private:
    static void automation_started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* automation_create_web_view_cb(WebKitAutomationSession*, gpointer self);
    static void view_destroyed_cb(GtkWidget*, gpointer self);

    // Held for the view's life: its requests go nowhere until the first settings arrive.
    ClosedProxyPort closed_port_;
    GObjectPtr<WebKitWebsiteDataManager> data_manager_;
    GObjectPtr<WebKitWebContext> web_context_;
    WebKitWebView* view_ = nullptr;
};

}  // namespace velmora
