#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "bridge/command_table.h"

namespace velmora {

// Remembers whether the last start got through, in a marker file of the
// state folder. The page's first "start:begin" of a run learns whether the
// run before left the marker and sets it; the marker goes when the page says
// its frame has lasted ("start:lasted"), or when the window closes normally
// while the page says a frame is on screen ("start:frame"). A run that dies,
// or whose page never drew a lasting frame, leaves it: the next start then
// enters no rooms until the person asks.
class StartRecord {
public:
    explicit StartRecord(std::filesystem::path marker_file);

    // Whether the run before left the marker; the first call of a run decides
    // and sets the marker, later calls (a page loaded again) answer the same.
    bool begin();
    void frame_on_screen(bool on_screen);
    // The frame has been on screen long enough: this start was good.
    void lasted();
    // The program ends normally: a clean exit when a frame is on screen.
    void clean_exit();

private:
    void clear_locked();

    std::filesystem::path marker_file_;
    std::mutex mutex_;
    std::optional<bool> last_start_failed_;
    bool on_screen_ = false;
};

// "start:begin" → {"last_start_failed"}, "start:frame" {"on_screen"} and "start:lasted", over `record`.
void add_start_commands(CommandTable& table, const std::shared_ptr<StartRecord>& record);

}  // namespace velmora
