/*
 * Provides the scratch folder, sample lines and raw file access that the history tests share. A
 * folder lasts as long as its TempFolder object, so whatever holds a file in it should be
 * destroyed first. Private lines and numbered batches are both built from the public line, so a
 * default changed there reaches them all.
 */
#include "history_fixtures.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmora::test {

TempFolder::TempFolder() {
    auto pattern = (std::filesystem::temp_directory_path() / "velmora-history-XXXXXX").string();
    // mkdtemp creates the folder and writes the real name over the X's, so the path is taken from
    // pattern afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form does not throw for a failed removal, which in a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ignored);
}

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Widened before multiplying: 400 days are 34,560,000,000 ms, too many for 32 bits.
std::int64_t days_ago_ms(int days) { return now_ms() - std::int64_t{days} * 24 * 60 * 60 * 1000; }

history::NewLine public_line(const std::string& room, const std::string& sender, const std::string& text,
                             std::int64_t time_ms) {
    history::NewLine line;
    line.room = room;
    line.room_name = "Sala " + room;
    line.sender = sender;
    line.text = text;
    line.plain = text;
    line.time_ms = time_ms;
    return line;
}

history::NewLine private_line(const std::string& room, const std::string& peer, const std::string& sender,
                              const std::string& text, bool outgoing, std::int64_t time_ms) {
    auto line = public_line(room, sender, text, time_ms);
    line.peer = peer;
    line.kind = history::LineKind::Private;
    line.outgoing = outgoing;
    return line;
}

std::vector<history::NewLine> numbered_lines(const std::string& room, int first, int count, std::int64_t time_ms) {
    std::vector<history::NewLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(public_line(room, "ana", "line " + std::to_string(first + i), time_ms));
    return lines;
}

std::string read_bytes(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace velmora::test
