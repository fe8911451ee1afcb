#pragma once

#include "app/link_opener.h"
#include "app/notification_service.h"
#include "app/picture_commands.h"
#include "app/proxy_service.h"
#include "app/room_passwords.h"
#include "app/window_attention.h"
#include "bridge/command_table.h"
#include "commands/error_log.h"
#include "commands/history_commands.h"
#include "commands/room_commands.h"
#include "commands/start_record.h"

namespace velmora {

// Every command the page may call, gathered from the parts of the host that
// answer them. A new group of commands is added here (and in
// host/bridge/contract.json); the suites check the two agree. The table
// uses `notifications`, `opener`, `proxies` and `room_passwords`, which must outlive it.
CommandTable bridge_commands(const RoomCommands& rooms, NotificationService& notifications, const LinkOpener& opener,
                             const HistoryCommands& history, ProxyService& proxies, const PictureCommands& pictures,
                             const WindowAttention& attention, RoomPasswords& room_passwords,
                             const std::shared_ptr<StartRecord>& start, const std::shared_ptr<ErrorLog>& errors);

}  // namespace velmora
