#include "app/room_passwords.h"

#include <boost/asio/post.hpp>

#include "bridge/command_args.h"

namespace velmora {

namespace {

// Longest room identity and password taken: an address and a port, a line a
// person types.
constexpr std::size_t kMaxRoom = 300;
constexpr std::size_t kMaxPassword = 200;

// Checked once every argument has been read, so a missing one is named first.
void check_room(const std::string& room, const char* command) {
    if (room.empty() || room.size() > kMaxRoom)
        throw ArgumentError{std::string("invalid args `room` for command `") + command + "`: not a room"};
}

}  // namespace

RoomPasswords::RoomPasswords(std::shared_ptr<AppState> state)
    : state_(std::move(state)), store_("app.velmora.Velmora.RoomPassword", {"room"}, "la contraseña de la sala") {}

std::string RoomPasswords::login_packet(const std::string& password) { return "COMMAND:login " + password; }

void RoomPasswords::add_to(CommandTable& table) {
    table.add("room_password:status", [this](const CommandArgs& args, const ReplyFn& reply) {
        auto room = args.string("room");
        check_room(room, "room_password:status");
        store_.lookup({room}, [reply](const std::optional<std::string>& password) {
            reply(CommandReply::ok({{"saved", password.has_value()}}));
        });
    });
    table.add("room_password:set", [this](const CommandArgs& args, const ReplyFn& reply) {
        auto room = args.string("room");
        const auto password = args.string("password");
        check_room(room, "room_password:set");
        if (password.size() > kMaxPassword)
            throw ArgumentError{"invalid args `password` for command `room_password:set`: too long"};
        // A line break would end the command early and send the rest as a line of its own.
        if (password.find_first_of("\r\n") != std::string::npos)
            throw ArgumentError{"invalid args `password` for command `room_password:set`: more than one line"};
        if (password.empty()) {
            store_.forget({room});
            return reply(CommandReply::ok({{"stored", nullptr}}));
        }
        store_.store({room}, "Velmora: contraseña de la sala " + room, password, [reply](bool in_store) {
            reply(CommandReply::ok({{"stored", in_store ? "keyring" : "session"}}));
        });
    });
    table.add("room_password:login", [this](const CommandArgs& args, const ReplyFn& reply) {
        auto room = args.string("room");
        auto id = args.string("connectionId");
        check_room(room, "room_password:login");
        store_.lookup({room}, [state = state_, id = std::move(id), reply](std::optional<std::string> password) {
            if (!password) return reply(CommandReply::ok({{"sent", false}}));
            boost::asio::post(state->manager_lock, [state, id, reply, packet = login_packet(*password)]() mutable {
                if (auto error = state->ws_manager->send(id, std::move(packet)))
                    return reply(CommandReply::refuse(Refusal::NoConnection, *error));
                reply(CommandReply::ok({{"sent", true}}));
            });
        });
    });
}

}  // namespace velmora
