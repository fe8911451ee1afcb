#include "commands/start_record.h"

#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace velmora {

StartRecord::StartRecord(std::filesystem::path marker_file) : marker_file_(std::move(marker_file)) {}

bool StartRecord::begin() {
    const std::scoped_lock lock(mutex_);
    if (last_start_failed_) return *last_start_failed_;
    std::error_code error;
    last_start_failed_ = std::filesystem::exists(marker_file_, error);
    std::filesystem::create_directories(marker_file_.parent_path(), error);
    // A marker that cannot be written only means a failed start goes unnoticed.
    std::ofstream(marker_file_, std::ios::trunc) << "started\n";
    return *last_start_failed_;
}

void StartRecord::frame_on_screen(bool on_screen) {
    const std::scoped_lock lock(mutex_);
    on_screen_ = on_screen;
}

void StartRecord::lasted() {
    const std::scoped_lock lock(mutex_);
    clear_locked();
}

void StartRecord::clean_exit() {
    const std::scoped_lock lock(mutex_);
    if (on_screen_) clear_locked();
}

void StartRecord::clear_locked() {
    // Only a marker this run set is ours to clear.
    if (!last_start_failed_) return;
    std::error_code error;
    std::filesystem::remove(marker_file_, error);
}

void add_start_commands(CommandTable& table, const std::shared_ptr<StartRecord>& record) {
    table.add("start:begin", [self = record](const CommandArgs&, const ReplyFn& reply) {
        reply(CommandReply::ok(nlohmann::ordered_json{{"last_start_failed", self->begin()}}));
    });
    table.add("start:frame", [self = record](const CommandArgs& args, const ReplyFn& reply) {
        const auto value = args.json().find("on_screen");
        if (value == args.json().end() || !value->is_boolean())
            throw ArgumentError{"invalid args `on_screen` for command `start:frame`: expected a boolean"};
        self->frame_on_screen(value->get<bool>());
        reply(CommandReply::ok());
    });
    table.add("start:lasted", [self = record](const CommandArgs&, const ReplyFn& reply) {
        self->lasted();
        reply(CommandReply::ok());
    });
}

}  // namespace velmora
