#include "commands/error_log.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace velmora {

namespace {

constexpr std::string_view kHeading = "=== ";

// Cuts `text` to at most `max` bytes without splitting a UTF-8 sequence.
std::string_view cut_utf8(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
    return text.substr(0, end);
}

}  // namespace

std::string bounded_report(std::string_view report) {
    const auto kept = cut_utf8(report, kMaxErrorReport);
    std::string out;
    out.reserve(kept.size());
    bool line_start = true;
    for (const char c : kept) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) continue;
        // A report's own line never starts like an entry's heading.
        if (line_start && c == '=') out += ' ';
        out += c;
        line_start = c == '\n';
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // The spaces put before '=' count too.
    out.resize(cut_utf8(out, kMaxErrorReport).size());
    return out;
}

ErrorLog::ErrorLog(std::filesystem::path file, Clock clock) : file_(std::move(file)), clock_(std::move(clock)) {}

bool ErrorLog::within_rate_locked(std::chrono::system_clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= std::chrono::minutes(1)) recent_.pop_front();
    if (recent_.size() >= kMaxErrorReportsPerMinute) return false;
    recent_.push_back(now);
    return true;
}

void ErrorLog::make_room_locked(std::size_t adding) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file_, error);
    if (error || size + adding <= kMaxErrorLogBytes) return;
    std::string text;
    {
        std::ifstream in(file_, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The newest half, from the first entry that starts in it.
    const auto from = text.find(fmt::format("\n{}", kHeading), text.size() / 2);
    const auto kept = from == std::string::npos ? std::string_view{} : std::string_view(text).substr(from + 1);
    auto part = file_;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << kept;
    }
    std::filesystem::rename(part, file_, error);
}

bool ErrorLog::record(std::string_view source, std::string_view report) {
    const auto now = clock_();
    const std::scoped_lock lock(mutex_);
    if (!within_rate_locked(now)) return false;
    const auto entry = fmt::format("{}{:%Y-%m-%dT%H:%M:%S}Z {}\n{}\n", kHeading,
                                   std::chrono::floor<std::chrono::seconds>(now), source, bounded_report(report));
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    make_room_locked(entry.size());
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << entry;
    return static_cast<bool>(out.flush());
}

void add_error_commands(CommandTable& table, const std::shared_ptr<ErrorLog>& log) {
    table.add("errors:report", [log](const CommandArgs& args, const ReplyFn& reply) {
        // Longer reports are cut rather than refused: what went wrong is still worth keeping.
        reply(CommandReply::ok(log->record("page", args.string("report"))));
    });
}

}  // namespace velmora
