#include "commands/room_commands.h"

#include <boost/asio/post.hpp>

#include "bridge/payloads.h"
#include "udp_discovery/discovery_run.h"

namespace velmora {

namespace {

// Runs `body` on the manager lock, in arrival order, and answers with its result.
void on_manager(const std::shared_ptr<AppState>& state, ReplyFn reply, std::function<CommandReply(WsManager&)> body) {
    boost::asio::post(state->manager_lock,
                      [state, reply = std::move(reply), body = std::move(body)]() { reply(body(*state->ws_manager)); });
}

}  // namespace

RoomCommands::RoomCommands(std::shared_ptr<AppState> state, EventSinkPtr sink, Timings timings)
    : state_(std::move(state)), sink_(std::move(sink)), timings_(timings) {}

void RoomCommands::add_to(CommandTable& table) const {
    table.add("ws_connect", [state = state_](const CommandArgs& args, ReplyFn reply) {
        auto id = args.string("connectionId");
        auto url = args.string("url");
        on_manager(state, std::move(reply), [id = std::move(id), url = std::move(url)](WsManager& m) {
            m.connect(id, url);
            return CommandReply::ok();
        });
    });
    table.add("ws_send", [state = state_](const CommandArgs& args, ReplyFn reply) {
        auto id = args.string("connectionId");
        auto message = args.string("message");
        on_manager(state, std::move(reply), [id = std::move(id), message = std::move(message)](WsManager& m) mutable {
            // A send fails only when the connection is not open (gone, or its writer stopped).
            if (auto error = m.send(id, std::move(message))) return CommandReply::refuse(Refusal::NoConnection, *error);
            return CommandReply::ok();
        });
    });
    table.add("ws_disconnect", [state = state_](const CommandArgs& args, ReplyFn reply) {
        auto id = args.string("connectionId");
        on_manager(state, std::move(reply), [id = std::move(id)](WsManager& m) {
            m.disconnect(id);
            return CommandReply::ok();
        });
    });
    table.add("ws_active_connections", [state = state_](const CommandArgs&, ReplyFn reply) {
        on_manager(state, std::move(reply), [](WsManager& m) {
            nlohmann::ordered_json ids = nlohmann::ordered_json::array();
            for (auto& id : m.active_connections()) ids.push_back(std::move(id));
            return CommandReply::ok(std::move(ids));
        });
    });
    table.add("network_state", [state = state_](const CommandArgs&, const ReplyFn& reply) {
        reply(CommandReply::ok(to_json(NetworkStatus{state->network_online.load()})));
    });
    table.add("discover_rooms", [sink = sink_, timings = timings_](const CommandArgs& args, const ReplyFn& reply) {
        auto seeds = args.string_array("seeds");
        // Runs on the calling thread; only starts the discovery thread.
        if (auto error = start_discovery(seeds, sink, timings))
            reply(CommandReply::fail(*error));
        else
            reply(CommandReply::ok());
    });
}

}  // namespace velmora
