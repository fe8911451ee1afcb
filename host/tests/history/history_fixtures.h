#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history_types.h"

namespace velmora::test {

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Milliseconds since the epoch, now or `days` ago.
std::int64_t now_ms();
std::int64_t days_ago_ms(int days);

// A public line of `room` (its name "Sala <room>") said by `sender`; plain is text.
history::NewLine public_line(const std::string& room, const std::string& sender, const std::string& text,
                             std::int64_t time_ms = now_ms());
// A private line of the conversation with `peer` in `room`.
history::NewLine private_line(const std::string& room, const std::string& peer, const std::string& sender,
                              const std::string& text, bool outgoing, std::int64_t time_ms = now_ms());

// `count` public lines "line <first + i>" of one room.
std::vector<history::NewLine> numbered_lines(const std::string& room, int first, int count,
                                             std::int64_t time_ms = now_ms());

// The texts of lines, in their order.
template <class Lines>
std::vector<std::string> texts(const Lines& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.text);
    return out;
}

std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace velmora::test
