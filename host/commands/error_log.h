#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/command_table.h"

namespace velmora {

// Longest report kept, in bytes (cut at a character boundary).
inline constexpr std::size_t kMaxErrorReport = std::size_t{8} * 1024;
// Reports kept in any minute; the rest are dropped.
inline constexpr std::size_t kMaxErrorReportsPerMinute = 20;
// Largest the file grows to; past it, its oldest half goes.
inline constexpr std::uintmax_t kMaxErrorLogBytes = std::uintmax_t{1024} * 1024;

// errors.log in the state folder: what went wrong in the page (its uncaught
// errors and unhandled rejections, which reach it through "errors:report")
// and in the host itself, for the person to find and pass on. Each entry is
// a line "=== <UTC time> <source>" and the report's lines. The reports say
// what failed and where in the program, never what was written in a room:
// the page sends no chat text, nicknames or passwords, and the host's own
// reports are its own texts.
class ErrorLog {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit ErrorLog(
        std::filesystem::path file, Clock clock = [] { return std::chrono::system_clock::now(); });

    // Appends one report; false when it was dropped (too many this minute, or the file cannot be written).
    bool record(std::string_view source, std::string_view report);

    const std::filesystem::path& file() const { return file_; }

private:
    bool within_rate_locked(std::chrono::system_clock::time_point now);
    void make_room_locked(std::size_t adding);

    std::filesystem::path file_;
    Clock clock_;
    std::mutex mutex_;
    std::deque<std::chrono::system_clock::time_point> recent_;
};

// The report as kept: at most kMaxErrorReport bytes, cut where a character
// starts, with control characters other than line breaks and tabs dropped and
// no line that could pass for an entry's heading.
std::string bounded_report(std::string_view report);

// "errors:report" {"report"} → true when kept, over `log`.
void add_error_commands(CommandTable& table, const std::shared_ptr<ErrorLog>& log);

}  // namespace velmora
