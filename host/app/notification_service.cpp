#include "app/notification_service.h"

#include <string>

#include <libnotify/notify.h>

#include "bridge/logging.h"

namespace velmora {

namespace {

constexpr const char* kNotificationsName = "org.freedesktop.Notifications";

// Markup characters become entities, so a title such as "a < b" shows its sign instead of opening
// a tag. GLib allocates the result, and it is copied into the returned string before `out` goes.
std::string escaped(const std::string& text) {
    GCharPtr out(g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size())));
    return out.get();
}

// Asks the server itself, so this waits for an answer on the bus. A failed request gives a null
// list: the loop does not run, the result is false and the text is sent unescaped.
bool server_reads_markup() {
    GList* caps = notify_get_server_caps();
    bool markup = false;
    for (GList* c = caps; c; c = c->next)
        if (g_strcmp0(static_cast<const char*>(c->data), "body-markup") == 0) markup = true;
    // The list and its strings belong to the caller. The loop sets a flag instead of returning
    // early so that this line is reached after a match too.
    g_list_free_full(caps, g_free);
    return markup;
}

// Runs on the queue's worker.
void show_on_desktop(const DesktopNotification& notification) {
    const auto text = for_server(notification, server_reads_markup());
    auto shown = adopt(notify_notification_new(text.title.c_str(), text.body.c_str(), "app.velmora.Velmora"));
    notify_notification_set_app_name(shown.get(), "Velmora");
    GErrorOut error;
    // The page had its reply when the notification was queued, so a failure here can only be
    // logged.
    if (!notify_notification_show(shown.get(), error.out()))
        named_logger("app_lib::notification")->warn("No se pudo mostrar la notificación: {}", error.message());
}

using BoolAnswer = std::function<void(bool)>;

// One asynchronous call to the bus daemon; `read` turns its result into the answer.
void call_bus(GDBusConnection* bus, const char* method, GVariant* args, const char* reply_type,
              std::function<bool(GVariant*)> read, BoolAnswer answer) {
    struct Call {
        std::function<bool(GVariant*)> read;
        BoolAnswer answer;
    };
    // The C callback takes a single pointer, so both functions travel in one heap object.
    // Ownership passes to GDBus with release() and back to a unique_ptr in the callback, which
    // runs once whether the call succeeds, fails or times out.
    auto call = std::make_unique<Call>(Call{std::move(read), std::move(answer)});
    // The call gives up after 5000 ms. A reply of another type than `reply_type` counts as an
    // error, so `read` can unpack its variant without checking it.
    g_dbus_connection_call(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, args,
        G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            // Stays false when there is no reply: an error, a timeout and a "no" all look the same
            // to the caller.
            bool yes = false;
            if (reply) {
                yes = call->read(reply);
                g_variant_unref(reply);
            }
            call->answer(yes);
        },
        call.release());
}

}  // namespace

nlohmann::ordered_json desktop_do_not_disturb_payload(bool enabled) {
    return nlohmann::ordered_json{{"enabled", enabled}};
}

void NotificationService::follow_desktop_do_not_disturb(GSettingsSchemaSource* source,
                                                        std::shared_ptr<EventSink> events) {
    do_not_disturb_ = std::make_unique<DesktopDoNotDisturb>(source, [events = std::move(events)](bool on) {
        if (events) events->emit(kEventDesktopDoNotDisturb, desktop_do_not_disturb_payload(on));
    });
}

DesktopNotification for_server(const DesktopNotification& notification, bool markup) {
    if (!markup) return notification;
    return {escaped(notification.title), escaped(notification.body)};
}

NotificationService::NotificationService(const std::string& app_name, NotificationLimits limits)
    : queue_(std::make_unique<NotificationQueue>(show_on_desktop, limits)) {
    // The queue already exists here, but nothing is pushed before the constructor returns, so the
    // worker shows nothing ahead of this line. The initialisation is process-wide, hence the
    // check.
    if (!notify_is_initted()) notify_init(app_name.c_str());
    GErrorOut error;
    bus_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus_) {
        named_logger("app_lib::notification")->warn("Sin bus de sesión: {}", error.message());
        return;
    }
    // The handlers run later, from the main loop, so `owned_` is still false right after
    // construction. They hold a bare `this`, which ties the watch to the object's lifetime.
    watch_ = g_bus_watch_name_on_connection(
        bus_.get(), kNotificationsName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, gpointer self) {
            static_cast<NotificationService*>(self)->owned_ = true;
        },
        [](GDBusConnection*, const char*, gpointer self) { static_cast<NotificationService*>(self)->owned_ = false; },
        this, nullptr);
}

NotificationService::~NotificationService() {
    // Goes first because the watch's handlers write to this object. Zero means that no watch was
    // set, as when there is no session bus.
    if (watch_) g_bus_unwatch_name(watch_);
    // libnotify frees its proxy and caches in notify_uninit; a worker still
    // inside notify_notification_show would use them after that. The process
    // is ending anyway, so a stuck worker keeps the library as it is.
    if (queue_->stop(std::chrono::seconds(2))) {
        if (notify_is_initted()) notify_uninit();
    } else {
        named_logger("app_lib::notification")->warn("Servicio de notificaciones sin responder al salir");
    }
}

// Answers once. With the flag set or without a bus, `answer` runs before this method returns;
// otherwise it runs later, from the main loop.
void NotificationService::ask_bus(const BoolAnswer& answer) {
    if (owned_) return answer(true);
    if (!bus_) return answer(false);
    // The watch may not have seen a service that started a moment ago: ask.
    std::shared_ptr<GDBusConnection> bus(G_DBUS_CONNECTION(g_object_ref(bus_.get())), GObjectUnref{});
    // The callbacks hold their own reference to the connection and no `this`, so the second call
    // can still be made after the service has dropped its connection.
    call_bus(
        bus.get(), "NameHasOwner", g_variant_new("(s)", kNotificationsName), "(b)",
        [](GVariant* reply) {
            // GVariant writes a gboolean, which is as wide as an int; a C++ bool would be too
            // small for it.
            gboolean owned = FALSE;
            g_variant_get(reply, "(b)", &owned);
            return owned != FALSE;
        },
        [bus, answer](bool owned) {
            if (owned) return answer(true);
            // A service the bus starts on first use counts as present.
            call_bus(
                bus.get(), "ListActivatableNames", nullptr, "(as)",
                [](GVariant* reply) {
                    GVariantIter* names = nullptr;
                    const char* name = nullptr;
                    bool found = false;
                    // Allocates the iterator, which is freed below. With "&s" each name is
                    // borrowed from `reply`, so the names are not freed and must not be kept after
                    // it.
                    g_variant_get(reply, "(as)", &names);
                    while (g_variant_iter_loop(names, "&s", &name))
                        if (g_strcmp0(name, kNotificationsName) == 0) found = true;
                    g_variant_iter_free(names);
                    return found;
                },
                answer);
        });
}

void NotificationService::add_to(CommandTable& table) {
    table.add("notification:is_permission_granted", [this](const CommandArgs&, const ReplyFn& reply) {
        ask_bus([reply](bool present) { reply(CommandReply::ok(present)); });
    });
    table.add("notification:request_permission", [this](const CommandArgs&, const ReplyFn& reply) {
        ask_bus([reply](bool present) { reply(CommandReply::ok(present ? "granted" : "denied")); });
    });
    table.add("notification:notify", [this](const CommandArgs& args, const ReplyFn& reply) {
        auto title = args.string("title");
        auto body = args.string("body");
        // A full queue drops the notification; the page is told nothing, as for any notification.
        queue_->push(bounded({std::move(title), std::move(body)}));
        reply(CommandReply::ok());
    });
    table.add("notification:create_channel", [](const CommandArgs& args, const ReplyFn& reply) {
        (void)args.string("id");  // accepted and ignored: desktops have no channels
        reply(CommandReply::ok());
    });
    table.add("notification:desktop_do_not_disturb", [this](const CommandArgs&, const ReplyFn& reply) {
        reply(CommandReply::ok(do_not_disturb_ && do_not_disturb_->on()));
    });
}

}  // namespace velmora
