#include "app/main_window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app/app_scheme.h"
#include "app/bridge_commands.h"
#include "app/bridge_message.h"
#include "app/content_policy.h"
#include "app/main_loop.h"
#include "app/page_scripts.h"
#include "app/save_dialog.h"
#include "app/web_policy.h"
#include "bridge/logging.h"

namespace velmora {

namespace {

std::string under(const char* base, const std::string& leaf) {
    GCharPtr path(g_build_filename(base, leaf.c_str(), nullptr));
    return path.get();
}

struct FeatureListUnref {
    void operator()(WebKitFeatureList* list) const { webkit_feature_list_unref(list); }
};

// Turns one of the engine's features off by name; a name this engine does
// not know is left alone.
void disable_feature(WebKitSettings* settings, const char* identifier) {
    std::unique_ptr<WebKitFeatureList, FeatureListUnref> features(webkit_settings_get_all_features());
    for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
        if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0)
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
}

// A bridge answer waiting for its command; answered once, on the main loop.
class PendingReply {
public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* js)
        : reply_(webkit_script_message_reply_ref(reply)), js_(retain(js)) {}
    ~PendingReply() { webkit_script_message_reply_unref(reply_); }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // Answers once; a later answer (a command that failed after answering) is dropped.
    void answer(const CommandReply& result) {
        if (answered_) return;
        answered_ = true;
        if (result.error) {
            webkit_script_message_reply_return_error_message(reply_, result.error->c_str());
            return;
        }
        const auto json = result.value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        auto value = adopt(jsc_value_new_string(js_.get(), json.c_str()));
        webkit_script_message_reply_return_value(reply_, value.get());
    }

private:
    WebKitScriptMessageReply* reply_;
    GObjectPtr<JSCContext> js_;
    bool answered_ = false;
};

ReplyFn reply_on_main_loop(WebKitScriptMessageReply* reply, JSCContext* js) {
    auto pending = std::make_shared<PendingReply>(reply, js);
    return [pending](CommandReply result) {
        if (g_main_context_is_owner(g_main_context_default()))
            pending->answer(result);
        else
            run_on_main_loop([pending, result = std::move(result)] { pending->answer(result); });
    };
}

}  // namespace

MainWindow::MainWindow(const AppContext& context, ShellOptions options, const RoomCommands& rooms,
                       std::shared_ptr<NotificationService> notifications,
                       std::shared_ptr<history::HistoryService> history, std::string bridge_token)
    : identity_(context.identity),
      start_url_(app_url(context.window.start_page)),
      notifications_(std::move(notifications)),
      token_(std::move(bridge_token)),
      application_(options.application) {
    // Local storage and caches persist under the user's XDG folders.
    const auto data_dir = under(g_get_user_data_dir(), identity_.identifier);
    const auto cache_dir = under(g_get_user_cache_dir(), identity_.identifier);
    data_manager_ = adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                          "base-cache-directory", cache_dir.c_str(), nullptr));
    web_context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager_.get()));
    register_app_scheme(web_context_.get(), context.assets, content_security_policy(options.automation));
    if (options.automation) {
        webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
        g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(automation_started_cb), this);
    }

    content_manager_ = adopt(webkit_user_content_manager_new());
    const gchar* app_pages[] = {"velmora://localhost/*", nullptr};
    auto add_script = [&](const std::string& source, const char* world) {
        auto* script = world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                                app_pages, nullptr)
                             : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, app_pages, nullptr);
        webkit_user_content_manager_add_script(content_manager_.get(), script);
        webkit_user_script_unref(script);
    };
    // The handler lives in a script world of its own, so no frame's page
    // scripts can post to it (a frame posting megabytes would otherwise cost
    // the web view its serialisation); the token is the second line.
    add_script(bridge_port_script(token_), kBridgeWorld);
    add_script(bridge_script(), nullptr);
    add_script(link_watcher_script(), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(), kBridgeHandlerName,
                                                                           kBridgeWorld);
    g_signal_connect(content_manager_.get(), "script-message-with-reply-received::velmora",
                     G_CALLBACK(script_message_cb), this);

    auto settings = adopt(webkit_settings_new());
    // Pages are drawn without GPU compositing: measured on the room view, it
    // takes about 140 MiB less memory at rest, starts faster, and draws a busy
    // room and a scrolled list at a steadier frame rate where no GPU is at
    // hand (software GL). Nothing the interface shows needs WebGL or 3-D
    // layers. VELMORA_COMPOSITING=1 turns compositing back on.
    if (g_getenv("VELMORA_COMPOSITING") == nullptr)
        webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The script engine's garbage collection runs on its own timers rather
    // than only in the idle time between two drawn frames: once a busy room
    // falls quiet nothing is drawn any more, and the garbage of its last
    // seconds (60-100 MiB after a flood, bench/flood) stayed until the next
    // burst of activity. The live heap is a few MiB, so a collection that
    // lands inside a frame is short.
    disable_feature(settings.get(), "OpportunisticSweepingAndGarbageCollection");
    webkit_settings_set_enable_media_stream(settings.get(), TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_enable_developer_extras(settings.get(), g_getenv("VELMORA_DEVTOOLS") != nullptr);
    webkit_settings_set_enable_mock_capture_devices(settings.get(), g_getenv("VELMORA_FAKE_MICROPHONE") != nullptr);
    auto policies = adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));

    web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                             "user-content-manager", content_manager_.get(), "settings",
                                             settings.get(), "website-policies", policies.get(),
                                             "is-controlled-by-automation", options.automation ? TRUE : FALSE,
                                             nullptr));
    g_signal_connect(web_view_, "close", G_CALLBACK(close_cb), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window_, context.window.label.c_str());
    gtk_window_set_role(GTK_WINDOW(window_), context.window.label.c_str());
    gtk_window_set_title(GTK_WINDOW(window_), context.window.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), context.window.width, context.window.height);
    set_icon(*context.assets);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(destroy_cb), this);
    if (options.application) gtk_window_set_application(GTK_WINDOW(window_), options.application);

    opener_ = std::make_unique<LinkOpener>(GTK_WINDOW(window_));
    history_ = std::make_unique<HistoryCommands>(
        std::move(history), [window = GTK_WINDOW(window_)](std::string suggested, auto chosen) {
            pick_save_path(window, "Exportar historial", suggested, std::move(chosen));
        });
    policy_ = std::make_unique<WebViewPolicy>(web_view_, *opener_);
    commands_ = bridge_commands(rooms, *notifications_, *opener_, *history_);
}

MainWindow::~MainWindow() {
    if (window_) gtk_widget_destroy(window_);
}

void MainWindow::show() {
    gtk_widget_show_all(window_);
    webkit_web_view_load_uri(web_view_, start_url_.c_str());
}

void MainWindow::present() {
    if (window_) gtk_window_present(GTK_WINDOW(window_));
}

namespace {

using Done = MainLoopEventSink::Done;

void batch_delivered_cb(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Done> finished(static_cast<Done*>(data));
    // A failed delivery (page reloading, script error) is ignored like any failed emit.
    if (auto* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
        g_object_unref(value);
    (*finished)();
}

}  // namespace

void MainWindow::deliver_events(const std::string& batch, MainLoopEventSink::Done done) {
    if (!web_view_) return done();
    // The same function text every time, with the batch as its argument: the
    // page compiles it once. Script text made from each batch cost the page a
    // parse of the whole batch as source, fell behind a busy room and left
    // the web process larger after every flood.
    static constexpr std::string_view kBody = "window.__velmoraEmit && window.__velmoraEmit(JSON.parse(batch));";
    // Our JSON is UTF-8 (frames are checked by the client, the rest is ours);
    // a GVariant string must be, so never hand over anything else.
    GVariant* text = g_utf8_validate_len(batch.data(), static_cast<gssize>(batch.size()), nullptr)
                         ? g_variant_new_string(batch.c_str())
                         : g_variant_new_take_string(g_utf8_make_valid(batch.data(), static_cast<gssize>(batch.size())));
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&builder, "{sv}", "batch", text);
    // The call borrows the arguments: we own them and drop them after it,
    // so no floating reference (with a whole batch in it) is left behind.
    std::unique_ptr<GVariant, decltype(&g_variant_unref)> args(g_variant_ref_sink(g_variant_builder_end(&builder)),
                                                               &g_variant_unref);
    auto pending = std::make_unique<Done>(std::move(done));
    webkit_web_view_call_async_javascript_function(web_view_, kBody.data(), static_cast<gssize>(kBody.size()),
                                                   args.get(), nullptr, nullptr, nullptr, batch_delivered_cb,
                                                   pending.release());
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

bool MainWindow::from_app_page() const {
    const char* uri = web_view_ ? webkit_web_view_get_uri(web_view_) : nullptr;
    return uri && is_app_uri(uri);
}

void MainWindow::route(const std::string& command, const nlohmann::json& args, ReplyFn reply) {
    if (!commands_.dispatch(command, args, reply)) reply(CommandReply::fail("command " + command + " not found"));
}

gboolean MainWindow::script_message_cb(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                       gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    ReplyFn answer;
    try {
        // Only the app's own page in the top frame knows the token; anything else
        // (an embedded player, a foreign page) is answered without running anything.
        if (!self->from_app_page()) {
            webkit_script_message_reply_return_error_message(reply, "Acceso denegado");
            return TRUE;
        }
        auto call = read_bridge_message(value, self->token_);
        if (auto* refusal = std::get_if<BridgeRefusal>(&call)) {
            webkit_script_message_reply_return_error_message(reply, refusal->message.c_str());
            return TRUE;
        }
        auto& bridge_call = std::get<BridgeCall>(call);
        answer = reply_on_main_loop(reply, jsc_value_get_context(value));
        self->route(bridge_call.command, bridge_call.args, answer);
    } catch (const std::exception& e) {
        // Nothing may unwind into WebKit, and every call is answered exactly once.
        named_logger("app_lib::bridge")->error("Llamada al puente fallida: {}", e.what());
        if (answer)
            answer(CommandReply::fail(e.what()));
        else
            webkit_script_message_reply_return_error_message(reply, e.what());
    }
    return TRUE;
}

void MainWindow::automation_started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "velmora");
    webkit_application_info_set_version(info, 0, 1, 11);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_create_web_view_cb), self);
}

WebKitWebView* MainWindow::automation_create_web_view_cb(WebKitAutomationSession*, gpointer data) {
    return static_cast<MainWindow*>(data)->web_view_;
}

void MainWindow::close_cb(WebKitWebView*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    if (self->window_) gtk_widget_destroy(self->window_);
}

void MainWindow::destroy_cb(GtkWidget*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->window_ = nullptr;
    self->web_view_ = nullptr;
    if (!self->application_) gtk_main_quit();  // an application quits with its last window
}

}  // namespace velmora
