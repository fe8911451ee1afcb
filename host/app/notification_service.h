#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gio/gio.h>
#include <nlohmann/json.hpp>

#include "app/desktop_do_not_disturb.h"
#include "app/gobject_ptr.h"
#include "app/notification_queue.h"
#include "bridge/command_table.h"
#include "bridge/event_sink.h"

namespace velmora {

// Desktop notifications for the interface, shown through libnotify on the
// session bus. Operations (bridge names):
//   notification:is_permission_granted  → true when a notification service is on the session bus
//   notification:request_permission     → "granted" then, "denied" otherwise
//   notification:notify {title, body, channelId} → null once queued (see NotificationQueue)
//   notification:create_channel {id, name, …}   → null (accepted; desktops have no channels)
//   notification:desktop_do_not_disturb        → true while the desktop's own do-not-disturb is on
// and the event "desktop-do-not-disturb" {enabled} whenever that changes.
inline constexpr std::string_view kEventDesktopDoNotDisturb = "desktop-do-not-disturb";

// The payload of "desktop-do-not-disturb".
nlohmann::ordered_json desktop_do_not_disturb_payload(bool enabled);

class NotificationService {
public:
    explicit NotificationService(const std::string& app_name, NotificationLimits limits = {});
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // Adds the operations to `table`; they use this service, which must outlive the table.
    void add_to(CommandTable& table);

    // Follows the desktop's do-not-disturb through `source` (see
    // DesktopDoNotDisturb) and tells every change to `events`.
    void follow_desktop_do_not_disturb(GSettingsSchemaSource* source, std::shared_ptr<EventSink> events);

private:
    // Answers whether a notification service owns its name on the session bus,
    // or can be started by it. Asynchronous, on the main loop.
    void ask_bus(const std::function<void(bool)>& answer);

    GObjectPtr<GDBusConnection> bus_;  // null without a session bus
    unsigned watch_ = 0;
    bool owned_ = false;  // kept up to date by the name watch
    std::unique_ptr<NotificationQueue> queue_;
    std::unique_ptr<DesktopDoNotDisturb> do_not_disturb_;
};

// Title and body as the notification server takes them: escaped for its
// markup when it reads markup ("body-markup" among its capabilities), as they
// are otherwise.
DesktopNotification for_server(const DesktopNotification& notification, bool server_reads_markup);

}  // namespace velmora
