/*
 * Matches a command name, reads that command's arguments and starts its work. The ws_ commands are
 * posted to the manager lock and answered from there, while discovery is started on the calling
 * thread and answered at once. Arguments are copied into the posted closures, because the caller's
 * JSON need not live until they run.
 */
#include "app/command_dispatcher.h"

#include <boost/asio/post.hpp>

#include "bridge/command_args.h"
#include "udp_discovery/discovery_run.h"

namespace velmora {

CommandDispatcher::CommandDispatcher(std::shared_ptr<AppState> state, EventSinkPtr sink, Timings timings)
    : state_(std::move(state)), sink_(std::move(sink)), timings_(timings) {}

// The task holds its own pointer to the state, so the state stays alive until the task has run,
// even if this dispatcher is gone. The answer is sent from inside the same task, after the body
// returns.
void CommandDispatcher::on_manager(ReplyFn reply, std::function<CommandReply(WsManager&)> body) {
    boost::asio::post(state_->manager_lock,
                      [state = state_, reply = std::move(reply), body = std::move(body)]() {
                          reply(body(*state->ws_manager));
                      });
}

bool CommandDispatcher::dispatch(std::string_view name, const nlohmann::json& json_args, ReplyFn reply) {
    try {
        CommandArgs args(name, json_args);
        if (name == "ws_connect") {
            // In each branch the arguments are read before `reply` is moved away. The handler
            // below still needs `reply` to answer a refused argument, so a read placed after the
            // move would leave it nothing to call.
            auto id = args.string("connectionId");
            auto url = args.string("url");
            on_manager(std::move(reply), [id = std::move(id), url = std::move(url)](WsManager& m) {
                m.connect(id, url);
                return CommandReply::ok();
            });
        } else if (name == "ws_send") {
            auto id = args.string("connectionId");
            auto message = args.string("message");
            // Mutable so that the captured message can be moved into send instead of copied.
            on_manager(std::move(reply), [id = std::move(id), message = std::move(message)](WsManager& m) mutable {
                if (auto error = m.send(id, std::move(message))) return CommandReply::fail(*error);
                return CommandReply::ok();
            });
        } else if (name == "ws_disconnect") {
            auto id = args.string("connectionId");
            on_manager(std::move(reply), [id = std::move(id)](WsManager& m) {
                m.disconnect(id);
                return CommandReply::ok();
            });
        } else if (name == "ws_active_connections") {
            on_manager(std::move(reply), [](WsManager& m) {
                nlohmann::ordered_json ids = nlohmann::ordered_json::array();
                for (auto& id : m.active_connections()) ids.push_back(std::move(id));
                return CommandReply::ok(std::move(ids));
            });
        } else if (name == "discover_rooms") {
            auto seeds = args.string_array("seeds");
            // Runs on the calling thread; only starts the discovery thread.
            if (auto error = start_discovery(seeds, sink_, timings_))
                reply(CommandReply::fail(*error));
            else
                reply(CommandReply::ok());
        } else {
            // `reply` has not been used on this path, so the caller can still answer.
            return false;
        }
    } catch (const ArgumentError& e) {
        reply(CommandReply::fail(e.message));
    }
    return true;
}

}  // namespace velmora
