#pragma once

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/app_context.h"
#include "app/event_queue.h"
#include "app/gobject_ptr.h"
#include "app/history_commands.h"
#include "app/link_opener.h"
#include "app/notification_service.h"
#include "app/room_commands.h"
#include "app/web_view_policy.h"
#include "bridge/command_table.h"

namespace velmora {

struct ShellOptions {
    bool automation = false;  // let WebKitWebDriver drive the window
    GtkApplication* application = nullptr;  // the window belongs to it; it quits when the window goes
};

// The single window `main`: a web view on the embedded interface, the bridge
// endpoint and the services the page uses; WebViewPolicy decides what the view may load and use.
class MainWindow {
public:
    MainWindow(const AppContext& context, ShellOptions options, const RoomCommands& rooms,
               std::shared_ptr<NotificationService> notifications, std::shared_ptr<history::HistoryService> history,
               std::string bridge_token);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Hands a batch of events (a JSON array of [name, payload]) to the page's listeners.
    void deliver_events(const std::string& batch, MainLoopEventSink::Done done);
    void show();
    // Brings the window to the front (a second start of the program asks for this).
    void present();

private:
    static gboolean script_message_cb(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                      gpointer self);
    static void automation_started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* automation_create_web_view_cb(WebKitAutomationSession*, gpointer self);
    static void close_cb(WebKitWebView*, gpointer self);
    static void destroy_cb(GtkWidget*, gpointer self);

    void route(const std::string& command, const nlohmann::json& args, ReplyFn reply);
    bool from_app_page() const;
    void set_icon(const AssetStore& assets);

    AppIdentity identity_;
    std::string start_url_;
    std::shared_ptr<NotificationService> notifications_;
    std::string token_;
    GtkApplication* application_;  // not owned; outlives the window

    GObjectPtr<WebKitWebsiteDataManager> data_manager_;
    GObjectPtr<WebKitWebContext> web_context_;
    GObjectPtr<WebKitUserContentManager> content_manager_;
    GtkWidget* window_ = nullptr;     // owned by GTK as a toplevel; destroyed with the window
    WebKitWebView* web_view_ = nullptr;  // owned by the window
    std::unique_ptr<LinkOpener> opener_;
    std::unique_ptr<HistoryCommands> history_;
    std::unique_ptr<WebViewPolicy> policy_;
    CommandTable commands_;  // uses opener_, history_ and notifications_
};

}  // namespace velmora
