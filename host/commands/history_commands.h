#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/command_table.h"
#include "history/history_service.h"

namespace velmora {

// Asks the person where to save a file (the platform's save dialog), with
// `suggested` as the proposed name; answers the chosen path, or nothing when
// the dialog was cancelled. Runs on the main thread.
using SavePicker =
    std::function<void(std::string suggested, std::function<void(std::optional<std::filesystem::path>)> chosen)>;

// The bridge commands of the chat history: arguments read and bounded here
// (a call the history cannot take is refused with the reason), the work done
// by the HistoryService, its answers written as JSON. Knows nothing of GTK:
// the save dialog comes in as a SavePicker.
class HistoryCommands {
public:
    HistoryCommands(std::shared_ptr<history::HistoryService> service, SavePicker pick_save_path);

    // Adds the history_* commands to `table`; they hold the service and the picker, not this object.
    void add_to(CommandTable& table) const;

private:
    std::shared_ptr<history::HistoryService> service_;
    SavePicker pick_save_path_;
};

// Most lines one append may carry, and the longest fields, in bytes.
inline constexpr std::size_t kMaxAppendLines = 5'000;
inline constexpr std::size_t kMaxLineText = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxLineName = 512;
inline constexpr std::size_t kMaxPageLines = 500;
inline constexpr std::size_t kMaxQuery = 512;

// The name the save dialog proposes for an export: the room's name without
// control characters or characters file names cannot carry, at most
// kMaxExportNameBytes bytes of whole UTF-8 characters, and ".txt".
inline constexpr std::size_t kMaxExportNameBytes = 120;
std::string export_file_name(std::string_view name);

// JSON forms of the service's answers (payload keys in snake case).
nlohmann::ordered_json to_json(const history::StoredLine& line);
nlohmann::ordered_json to_json(const history::LinePage& page);
nlohmann::ordered_json to_json(const history::SearchPage& page);
nlohmann::ordered_json to_json(const history::HistoryStatus& status);

}  // namespace velmora
