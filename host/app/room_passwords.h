#pragma once

#include <memory>
#include <string>

#include "app/secret_store.h"
#include "bridge/command_table.h"
#include "commands/ws_manager_state.h"

namespace velmora {

// A room's own password (the one its server's login command takes), per room
// identity, in the desktop's secret store or for this run only where none
// runs. The page never reads it back: it asks the host to log in with it.
// Operations (bridge names), on the main loop:
//   room_password:status {room} → {saved}
//   room_password:set {room, password} → {stored: "keyring" | "session" | null}; "" forgets it
//   room_password:login {room, connectionId} → {sent}: the login command with
//       the saved password written on that connection (sent false: none saved);
//       fails with the connection's refusal
class RoomPasswords {
public:
    explicit RoomPasswords(std::shared_ptr<AppState> state);

    // Adds the three operations; the object must outlive the table.
    void add_to(CommandTable& table);

    // The packet that logs in with `password` (what typing "/login …" sends).
    static std::string login_packet(const std::string& password);

private:
    std::shared_ptr<AppState> state_;
    SecretStore store_;
};

}  // namespace velmora
