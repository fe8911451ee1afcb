#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "app/command_dispatcher.h"

namespace velmora {

// Desktop notifications for the interface, shown through libnotify on the
// session bus. Operations (bridge names):
//   notification:is_permission_granted  → true
//   notification:request_permission     → "granted"
//   notification:notify {title, body, channelId} → null once handed to the service
//   notification:create_channel {id, name, …}   → null (accepted; desktops have no channels)
class NotificationService {
public:
    explicit NotificationService(std::string app_name);
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // False when `name` is not one of this service's operations.
    bool handle(std::string_view name, const nlohmann::json& args, const ReplyFn& reply);
};

}  // namespace velmora
