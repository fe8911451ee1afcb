#pragma once

#include <memory>

#include "bridge/command_table.h"
#include "bridge/event_sink.h"
#include "bridge/timings.h"
#include "commands/ws_manager_state.h"

namespace velmora {

// The commands of room connections and discovery: ws_connect, ws_send,
// ws_disconnect, ws_active_connections, network_state, discover_rooms. Arguments are read
// before a body runs; a refused argument is answered at once and the body
// does not run. Knows nothing of GTK or WebKit.
class RoomCommands {
public:
    RoomCommands(std::shared_ptr<AppState> state, EventSinkPtr sink, Timings timings = {});

    // Adds the commands to `table`; they hold the state and the sink, not this object.
    void add_to(CommandTable& table) const;

private:
    std::shared_ptr<AppState> state_;
    EventSinkPtr sink_;
    Timings timings_;
};

}  // namespace velmora
