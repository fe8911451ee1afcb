#include "history/search_text.h"

#include <cstdint>

namespace velmora::history {

namespace {

bool is_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A query longer than this many words is cut: the rest would only narrow it.
constexpr std::size_t kMaxWords = 16;

}  // namespace

std::string to_match_query(std::string_view typed_text) {
    // A NUL ends FTS5's reading of a quoted word ("unterminated string");
    // every control character is a blank here, as in the kept text.
    const std::string cleaned = without_controls(typed_text);
    const std::string_view typed = cleaned;
    std::string query;
    std::size_t words = 0;
    std::size_t i = 0;
    while (i < typed.size() && words < kMaxWords) {
        while (i < typed.size() && is_blank(static_cast<unsigned char>(typed[i]))) ++i;
        if (i == typed.size()) break;
        std::size_t start = i;
        while (i < typed.size() && !is_blank(static_cast<unsigned char>(typed[i]))) ++i;
        if (!query.empty()) query += ' ';
        query += '"';
        for (char c : typed.substr(start, i - start)) {
            if (c == '"') query += '"';
            query += c;
        }
        query += "\"*";
        ++words;
    }
    return query;
}

Highlighted read_highlight(std::string_view marked) {
    Highlighted out;
    out.plain.reserve(marked.size());
    std::uint32_t units = 0;  // UTF-16 code units so far
    std::uint32_t open = 0;
    bool inside = false;
    for (const char byte : marked) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == static_cast<unsigned char>(kMatchStart)) {
            inside = true;
            open = units;
            continue;
        }
        if (c == static_cast<unsigned char>(kMatchEnd)) {
            // An end without a start, or an empty stretch, adds no range. Two touching matches of
            // two and one letters give (0,2), then grow it to (0,3).
            if (inside && units > open) {
                // Touching matches read as one stretch.
                if (!out.ranges.empty() && out.ranges.back().second == open)
                    out.ranges.back().second = units;
                else
                    out.ranges.emplace_back(open, units);
            }
            inside = false;
            continue;
        }
        out.plain += static_cast<char>(c);
        // A lead byte starts a character: four-byte characters take two units.
        if ((c & 0xC0) != 0x80) units += (c >= 0xF0) ? 2 : 1;
    }
    return out;
}

std::string without_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x20 || u == 0x7F) {
            out += ' ';
            continue;
        }
        // U+0080..U+009F (C1, among them the terminal's CSI) as UTF-8: C2 80..C2 9F.
        if (u == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                out += ' ';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace velmora::history
