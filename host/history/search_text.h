#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"

namespace velmora::history {

// Markers that the index's highlight() puts around each match. Kept text
// never holds them: control characters become blanks on the way in.
inline constexpr char kMatchStart = '\x01';
inline constexpr char kMatchEnd = '\x02';

// What a person typed, as a full-text query that matches lines holding every
// word (each as a prefix, so "hol" finds "hola"). The typed text never acts
// as query syntax: every word is a quoted string, control characters are
// blanks. Empty when no word is left.
std::string to_match_query(std::string_view typed);

// The text with its highlight markers removed, and the marked stretches in
// UTF-16 code units of that text.
struct Highlighted {
    std::string plain;
    std::vector<Range> ranges;
};
Highlighted read_highlight(std::string_view marked);

// Control characters (C0, DEL and C1) replaced by blanks: kept and exported
// text never moves a terminal or breaks a line.
std::string without_controls(std::string_view text);

}  // namespace velmora::history
