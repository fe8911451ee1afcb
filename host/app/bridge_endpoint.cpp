#include "app/bridge_endpoint.h"

#include <memory>

#include "app/bridge_message.h"
#include "app/interface_language.h"
#include "app/main_loop.h"
#include "app/page_scripts.h"
#include "app/web_policy.h"
#include "bridge/host_texts.h"
#include "bridge/logging.h"
#include "bridge/refusals.h"

namespace velmora {

namespace {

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
            // The port script reads the text and the kind back out (page_scripts/bridge_port.js).
            const auto refusal = refusal_json(*result.error, result.kind)
                                     .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            webkit_script_message_reply_return_error_message(reply_, refusal.c_str());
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

using Done = MainLoopEventSink::Done;

void batch_delivered_cb(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Done> finished(static_cast<Done*>(data));
    // A failed delivery (page reloading, script error) is ignored like any failed emit.
    if (auto* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
        g_object_unref(value);
    (*finished)();
}

}  // namespace

BridgeEndpoint::BridgeEndpoint(std::string token)
    : token_(std::move(token)), content_manager_(adopt(webkit_user_content_manager_new())) {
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
    // The desktop's language, there before the page's first draw (no flash of the other one).
    const auto desktop = interface_language(g_get_language_names());
    add_script(desktop_language_script(desktop), nullptr);
    // The host's own texts start in it too, until the page says otherwise.
    set_host_language(host_language_from(desktop).value_or(HostLanguage::Spanish));
    webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(), kBridgeHandlerName,
                                                                           kBridgeWorld);
    g_signal_connect(content_manager_.get(), "script-message-with-reply-received::velmora",
                     G_CALLBACK(script_message_cb), this);
}

BridgeEndpoint::~BridgeEndpoint() {
    // The web view may keep the content manager a moment longer.
    g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
}

void BridgeEndpoint::attach(const AppWebView& view, CommandTable commands) {
    view_ = &view;
    commands_ = std::move(commands);
}

void BridgeEndpoint::deliver_events(const std::string& batch, MainLoopEventSink::Done done) {
    WebKitWebView* target = view();
    if (!target) return done();
    // The same function text every time, with the batch as its argument: the
    // page compiles it once. Script text made from each batch cost the page a
    // parse of the whole batch as source, fell behind a busy room and left
    // the web process larger after every flood.
    static constexpr std::string_view kBody = "window.__velmoraEmit && window.__velmoraEmit(JSON.parse(batch));";
    // Our JSON is UTF-8 (frames are checked by the client, the rest is ours);
    // a GVariant string must be, so never hand over anything else.
    GVariant* text =
        g_utf8_validate_len(batch.data(), static_cast<gssize>(batch.size()), nullptr)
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
    webkit_web_view_call_async_javascript_function(target, kBody.data(), static_cast<gssize>(kBody.size()), args.get(),
                                                   nullptr, nullptr, nullptr, batch_delivered_cb, pending.release());
}

bool BridgeEndpoint::from_app_page() const {
    WebKitWebView* target = view();
    const char* uri = target ? webkit_web_view_get_uri(target) : nullptr;
    return uri && is_app_uri(uri);
}

gboolean BridgeEndpoint::script_message_cb(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                           gpointer data) {
    auto* self = static_cast<BridgeEndpoint*>(data);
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
        answer = reply_on_main_loop(reply, jsc_value_get_context(value));
        self->commands_.dispatch_call(std::move(std::get<std::string>(call)), answer);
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

}  // namespace velmora
