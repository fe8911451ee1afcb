#include "app/web_view.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/app_scheme.h"
#include "app/content_policy.h"
#include "app/spell_checking.h"
#include "app/web_memory.h"
#include "app/web_proxy.h"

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

// The web context, with the memory policy VELMORA_WEB_MEMORY_LIMIT asks for
// (it can only be given when the context is made).
GObjectPtr<WebKitWebContext> web_context_for(WebKitWebsiteDataManager* data_manager) {
    const auto memory = web_memory_setting(g_getenv("VELMORA_WEB_MEMORY_LIMIT"));
    if (!memory.problem.empty()) std::fprintf(stderr, "velmora: %s\n", memory.problem.c_str());
    if (!memory.policy) return adopt(webkit_web_context_new_with_website_data_manager(data_manager));
    auto pressure = memory_pressure_settings(*memory.policy);
    return adopt(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                                 "memory-pressure-settings", pressure.get(), nullptr)));
}

GObjectPtr<WebKitSettings> engine_settings() {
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
    return settings;
}

}  // namespace

AppWebView::AppWebView(const AppContext& context, bool automation, WebKitUserContentManager* content) {
    const auto data_dir = under(g_get_user_data_dir(), context.identity.data_folder);
    const auto cache_dir = under(g_get_user_cache_dir(), context.identity.data_folder);
    data_manager_ = adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                          "base-cache-directory", cache_dir.c_str(), nullptr));
    // Nothing leaves before the host has taken the page's connection
    // settings: until then every request of the view is refused locally.
    set_network_proxy(closed_port_.web_proxy());
    web_context_ = web_context_for(data_manager_.get());
    // The composer is checked in the system's language and Spanish (the page's
    // "Corrector ortográfico" switch turns it off per field).
    enable_spell_checking(web_context_.get());
    register_app_scheme(web_context_.get(), context.assets, content_security_policy(automation));
    if (automation) {
        webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
        g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(automation_started_cb), this);
    }

    auto settings = engine_settings();
    auto policies = adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    view_ =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "user-content-manager",
                                     content, "settings", settings.get(), "website-policies", policies.get(),
                                     "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
    g_signal_connect(view_, "destroy", G_CALLBACK(view_destroyed_cb), this);
}

AppWebView::~AppWebView() {
    if (view_) g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(web_context_.get(), this);
}

void AppWebView::automation_started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "velmora");
    webkit_application_info_set_version(info, VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR, VELMORA_VERSION_PATCH);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_create_web_view_cb), self);
}

WebKitWebView* AppWebView::automation_create_web_view_cb(WebKitAutomationSession*, gpointer self) {
    return static_cast<AppWebView*>(self)->view_;
}

void AppWebView::view_destroyed_cb(GtkWidget*, gpointer self) { static_cast<AppWebView*>(self)->view_ = nullptr; }

void AppWebView::set_network_proxy(const WebProxy& proxy) { apply_web_proxy(data_manager_.get(), proxy); }

}  // namespace velmora
