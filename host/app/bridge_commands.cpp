#include "app/bridge_commands.h"

#include "bridge/host_texts.h"

namespace velmora {

CommandTable bridge_commands(const RoomCommands& rooms, NotificationService& notifications, const LinkOpener& opener,
                             const HistoryCommands& history, ProxyService& proxies, const PictureCommands& pictures,
                             const WindowAttention& attention, RoomPasswords& room_passwords,
                             const std::shared_ptr<StartRecord>& start, const std::shared_ptr<ErrorLog>& errors) {
    CommandTable table;
    rooms.add_to(table);
    notifications.add_to(table);
    opener.add_to(table);
    history.add_to(table);
    proxies.add_to(table);
    pictures.add_to(table);
    attention.add_to(table);
    room_passwords.add_to(table);
    add_start_commands(table, start);
    add_error_commands(table, errors);
    add_language_command(table);
    return table;
}

}  // namespace velmora
