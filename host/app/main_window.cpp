#include "app/main_window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app/app_scheme.h"
#include "app/bridge_commands.h"
#include "app/clipboard_picture.h"
#include "app/save_dialog.h"

#include <filesystem>

namespace velmora {

MainWindow::MainWindow(const AppContext& context, ShellOptions options, const RoomCommands& rooms,
                       std::shared_ptr<NotificationService> notifications,
                       std::shared_ptr<history::HistoryService> history, std::shared_ptr<ProxyService> proxies,
                       std::shared_ptr<RoomPasswords> room_passwords, std::shared_ptr<StartRecord> start,
                       std::shared_ptr<ErrorLog> errors, std::string bridge_token)
    : start_url_(app_url(context.window.start_page)),
      notifications_(std::move(notifications)),
      proxies_(std::move(proxies)),
      room_passwords_(std::move(room_passwords)),
      start_(std::move(start)),
      errors_(std::move(errors)),
      application_(options.application),
      bridge_(std::move(bridge_token)),
      web_view_(context, options.automation, bridge_.content_manager()) {
    WebKitWebView* view = web_view_.view();
    g_signal_connect(view, "close", G_CALLBACK(close_cb), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window_, context.window.label.c_str());
    gtk_window_set_role(GTK_WINDOW(window_), context.window.label.c_str());
    window_title_ = context.window.title;
    gtk_window_set_title(GTK_WINDOW(window_), window_title_.c_str());
    // The window's title follows the page's (with its unread count); the page
    // asks for attention itself, and the hint goes once the window is active.
    g_signal_connect(view, "notify::title", G_CALLBACK(page_title_cb), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(active_cb), this);
    // The size the person left the window at last time, else the default.
    geometry_file_ = std::filesystem::path(g_get_user_config_dir()) / context.identity.data_folder / "window.ini";
    const auto kept = load_window_geometry(geometry_file_);
    geometry_ = kept.value_or(WindowGeometry{context.window.width, context.window.height, false});
    gtk_window_set_default_size(GTK_WINDOW(window_), geometry_.width, geometry_.height);
    if (geometry_.maximized) gtk_window_maximize(GTK_WINDOW(window_));
    g_signal_connect(window_, "configure-event", G_CALLBACK(configure_cb), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(window_state_cb), this);
    set_icon(*context.assets);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));
    g_signal_connect(window_, "delete-event", G_CALLBACK(delete_event_cb), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(destroy_cb), this);
    if (options.application) gtk_window_set_application(GTK_WINDOW(window_), options.application);

    opener_ = std::make_unique<LinkOpener>(GTK_WINDOW(window_));
    history_ = std::make_unique<HistoryCommands>(
        std::move(history), [window = GTK_WINDOW(window_)](std::string suggested, auto chosen) {
            pick_save_path(window, "Exportar historial", suggested, std::move(chosen));
        });
    // WebKitGTK hands a page no picture data on paste: the page asks for it.
    pictures_ = std::make_unique<PictureCommands>([window = window_](std::function<void(ClipboardPicture)> done) {
        read_clipboard_picture(window, std::move(done));
    });
    attention_ = std::make_unique<WindowAttention>([this] {
        if (window_ && !gtk_window_is_active(GTK_WINDOW(window_)))
            gtk_window_set_urgency_hint(GTK_WINDOW(window_), TRUE);
    });
    policy_ = std::make_unique<WebViewPolicy>(view, *opener_);
    bridge_.attach(web_view_, bridge_commands(rooms, *notifications_, *opener_, *history_, *proxies_, *pictures_,
                                              *attention_, *room_passwords_, start_, errors_));
}

MainWindow::~MainWindow() {
    if (close_timeout_) g_source_remove(close_timeout_);
    save_geometry_now();
    if (window_) gtk_widget_destroy(window_);
}

void MainWindow::show() {
    gtk_widget_show_all(window_);
    webkit_web_view_load_uri(web_view_.view(), start_url_.c_str());
}

void MainWindow::present() {
    if (window_) gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::deliver_events(const std::string& batch, MainLoopEventSink::Done done) {
    bridge_.deliver_events(batch, std::move(done));
}

void MainWindow::set_icon(const AssetStore& assets) {
    const auto* file = assets.find("/icon.png");
    if (!file) return;
    auto bytes = AssetStore::decompress(*file);
    if (!bytes) return;
    auto loader = adopt(gdk_pixbuf_loader_new());
    GErrorOut error;
    if (gdk_pixbuf_loader_write(loader.get(), bytes->data(), bytes->size(), error.out()) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr)) {
        if (auto* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get())) gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
    } else {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    }
}

// The page's process is gone: what the person sees is blank until it is
// loaded again, so the reason is kept where they can find it.
void MainWindow::web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    const char* why = "it crashed";
    if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) why = "it went over its memory limit";
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) why = "the program ended it";
    self->errors_->record("host", std::string("The page's web process ended: ") + why);
}

void MainWindow::close_cb(WebKitWebView*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    if (self->window_) gtk_widget_destroy(self->window_);
}

// The person closes the window: the page is asked first (its beforeunload
// writes what it still gathers to local storage), and the view's "close"
// then destroys the window. A page that does not answer is closed anyway.
gboolean MainWindow::delete_event_cb(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    if (self->close_timeout_) return TRUE;  // already closing
    self->close_timeout_ = g_timeout_add_seconds(2, close_timeout_cb, self);
    webkit_web_view_try_close(self->web_view_.view());
    return TRUE;
}

gboolean MainWindow::close_timeout_cb(gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->close_timeout_ = 0;
    if (self->window_) gtk_widget_destroy(self->window_);
    return G_SOURCE_REMOVE;
}

void MainWindow::page_title_cb(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    if (!self->window_) return;
    const auto title = window_title_for(webkit_web_view_get_title(view), self->window_title_);
    gtk_window_set_title(GTK_WINDOW(self->window_), title.c_str());
}

void MainWindow::active_cb(GtkWindow* window, GParamSpec*, gpointer) {
    if (gtk_window_is_active(window)) gtk_window_set_urgency_hint(window, FALSE);
}

// A new size is written half a second after the last change (dragging a
// border sends many), and at the latest when the window goes.
gboolean MainWindow::configure_cb(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    // A maximised window keeps the size it had before, to come back to.
    if (!gtk_window_is_maximized(GTK_WINDOW(widget))) {
        int width = 0;
        int height = 0;
        gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
        self->geometry_changed({width, height, false});
    }
    return FALSE;
}

gboolean MainWindow::window_state_cb(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
        auto geometry = self->geometry_;
        geometry.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        self->geometry_changed(geometry);
    }
    return FALSE;
}

void MainWindow::geometry_changed(const WindowGeometry& geometry) {
    if (geometry == geometry_) return;
    geometry_ = geometry;
    geometry_dirty_ = true;
    if (geometry_save_) g_source_remove(geometry_save_);
    geometry_save_ = g_timeout_add(500, geometry_save_cb, this);
}

gboolean MainWindow::geometry_save_cb(gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->geometry_save_ = 0;
    self->save_geometry_now();
    return G_SOURCE_REMOVE;
}

void MainWindow::save_geometry_now() {
    if (geometry_save_) {
        g_source_remove(geometry_save_);
        geometry_save_ = 0;
    }
    if (!geometry_dirty_) return;
    geometry_dirty_ = false;
    // The sides are checked the way a later start reads them: a window too
    // small or too large to keep is not written.
    if (geometry_.width < kMinWindowSide || geometry_.height < kMinWindowSide) return;
    save_window_geometry(geometry_file_, geometry_);
}

void MainWindow::destroy_cb(GtkWidget*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->save_geometry_now();
    self->window_ = nullptr;
    if (!self->application_) gtk_main_quit();  // an application quits with its last window
}

}  // namespace velmora
