#include "app/notification_service.h"

#include <string>
#include <thread>

#include <libnotify/notify.h>

#include "app/gobject_ptr.h"
#include "bridge/command_args.h"
#include "bridge/logging.h"

namespace velmora {

NotificationService::NotificationService(std::string app_name) {
    if (!notify_is_initted()) notify_init(app_name.c_str());
}

NotificationService::~NotificationService() {
    if (notify_is_initted()) notify_uninit();
}

namespace {

void show_notification(std::string title, std::string body) {
    // D-Bus round trips (and a missing notification daemon's time-out) must
    // not stall the window: the call is made on a short-lived thread.
    std::thread([title = std::move(title), body = std::move(body)] {
        auto notification = adopt(notify_notification_new(title.c_str(), body.c_str(), "com.velmora"));
        notify_notification_set_app_name(notification.get(), "Velmora");
        GErrorOut error;
        if (!notify_notification_show(notification.get(), error.out()))
            named_logger("app_lib::notification")->warn("No se pudo mostrar la notificación: {}", error.message());
    }).detach();
}

}  // namespace

bool NotificationService::handle(std::string_view name, const nlohmann::json& json_args, const ReplyFn& reply) {
    try {
        if (name == "notification:is_permission_granted") {
            reply(CommandReply::ok(true));
        } else if (name == "notification:request_permission") {
            reply(CommandReply::ok("granted"));
        } else if (name == "notification:notify") {
            CommandArgs args(name, json_args);
            auto title = args.string("title");
            auto body = args.string("body");
            show_notification(std::move(title), std::move(body));
            reply(CommandReply::ok());
        } else if (name == "notification:create_channel") {
            CommandArgs args(name, json_args);
            (void)args.string("id");  // accepted and ignored: desktops have no channels
            reply(CommandReply::ok());
        } else {
            return false;
        }
    } catch (const ArgumentError& e) {
        reply(CommandReply::fail(e.message));
    }
    return true;
}

}  // namespace velmora
