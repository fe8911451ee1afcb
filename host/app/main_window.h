#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "app/app_context.h"
#include "app/bridge_endpoint.h"
#include "app/event_queue.h"
#include "app/link_opener.h"
#include "app/notification_service.h"
#include "app/picture_commands.h"
#include "app/proxy_service.h"
#include "app/room_passwords.h"
#include "app/web_view.h"
#include "app/web_view_policy.h"
#include "app/window_attention.h"
#include "app/window_geometry.h"
#include "commands/error_log.h"
#include "commands/history_commands.h"
#include "commands/room_commands.h"
#include "commands/start_record.h"

namespace velmora {

struct ShellOptions {
    bool automation = false;                // let WebKitWebDriver drive the window
    GtkApplication* application = nullptr;  // the window belongs to it; it quits when the window goes
};

// The single window `main`: title, size and icon, holding the web view on the
// embedded interface. It puts together the bridge endpoint, the web view,
// the services that need the window (link opening, the save dialog) and
// WebViewPolicy, which decides what the view may load and use.
class MainWindow {
public:
    MainWindow(const AppContext& context, ShellOptions options, const RoomCommands& rooms,
               std::shared_ptr<NotificationService> notifications, std::shared_ptr<history::HistoryService> history,
               std::shared_ptr<ProxyService> proxies, std::shared_ptr<RoomPasswords> room_passwords,
               std::shared_ptr<StartRecord> start, std::shared_ptr<ErrorLog> errors, std::string bridge_token);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Hands a batch of events (a JSON array of [name, payload]) to the page's listeners.
    void deliver_events(const std::string& batch, MainLoopEventSink::Done done);
    void show();
    // Brings the window to the front (a second start of the program asks for this).
    void present();
    // The way the web view's own requests go out (ProxyService decides).
    void set_network_proxy(const WebProxy& proxy) { web_view_.set_network_proxy(proxy); }

private:
    static void close_cb(WebKitWebView*, gpointer self);
    static void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean close_timeout_cb(gpointer self);
    static void destroy_cb(GtkWidget*, gpointer self);
    static void page_title_cb(WebKitWebView*, GParamSpec*, gpointer self);
    static void active_cb(GtkWindow*, GParamSpec*, gpointer self);
    static gboolean configure_cb(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean window_state_cb(GtkWidget*, GdkEventWindowState*, gpointer self);
    static gboolean geometry_save_cb(gpointer self);

    void geometry_changed(const WindowGeometry& geometry);
    void save_geometry_now();

    void set_icon(const AssetStore& assets);

    std::string window_title_;  // when the page has no title
    std::string start_url_;
    std::shared_ptr<NotificationService> notifications_;
    std::shared_ptr<ProxyService> proxies_;
    std::shared_ptr<RoomPasswords> room_passwords_;
    std::shared_ptr<StartRecord> start_;
    std::shared_ptr<ErrorLog> errors_;
    GtkApplication* application_;  // not owned; outlives the window

    BridgeEndpoint bridge_;
    AppWebView web_view_;
    GtkWidget* window_ = nullptr;          // owned by GTK as a toplevel; destroyed with the window
    unsigned close_timeout_ = 0;           // a page that does not answer a close in time is closed anyway
    std::filesystem::path geometry_file_;  // the window's size between runs
    WindowGeometry geometry_;
    bool geometry_dirty_ = false;  // changed since last written
    unsigned geometry_save_ = 0;   // the pending write of a changed size
    std::unique_ptr<LinkOpener> opener_;
    std::unique_ptr<HistoryCommands> history_;
    std::unique_ptr<PictureCommands> pictures_;
    std::unique_ptr<WindowAttention> attention_;
    std::unique_ptr<WebViewPolicy> policy_;
};

}  // namespace velmora
