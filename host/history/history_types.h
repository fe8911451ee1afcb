#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::history {

// Who said a line and how: a public line, an emote, or a line of a private
// conversation (both directions; `outgoing` marks the user's own lines).
enum class LineKind { Public, Emote, Private };

// Text form of a kind, as stored and as the bridge carries it.
const char* kind_name(LineKind kind);
std::optional<LineKind> kind_from_name(std::string_view name);

// One line handed in for keeping. A room's public lines have an empty `peer`;
// a private conversation's lines carry the partner's nickname there.
struct NewLine {
    std::string room;       // the room's identity, "ip:port"
    std::string room_name;  // its name at the time
    std::string peer;
    LineKind kind = LineKind::Public;
    std::string sender;
    bool outgoing = false;
    std::string text;          // as received, formatting codes included
    std::string plain;         // the same without formatting codes (what search sees)
    std::int64_t time_ms = 0;  // UTC, milliseconds since the epoch
};

// One kept line as read back. `id` orders the lines of the whole store.
struct StoredLine {
    std::int64_t id = 0;
    std::string room;
    std::string room_name;
    std::string peer;
    LineKind kind = LineKind::Public;
    std::string sender;
    bool outgoing = false;
    std::string text;
    std::int64_t time_ms = 0;
};

// A page of one room's (or conversation's) lines, oldest first.
struct LinePage {
    std::vector<StoredLine> lines;
    bool more_before = false;  // earlier lines exist
    bool more_after = false;   // later lines exist
};

// Start and end of a highlighted stretch, in UTF-16 code units of `plain`
// (the unit the interface's strings count in).
using Range = std::pair<std::uint32_t, std::uint32_t>;

struct SearchHit {
    StoredLine line;
    std::string plain;
    std::vector<Range> ranges;
};

struct SearchPage {
    std::vector<SearchHit> hits;  // newest first
    bool more = false;            // older hits exist (ask again with before = last id)
};

// Lines a size prune removed, in all and by room (a room's conversations
// counted with it), rooms in the order of their first kept line.
struct PrunedRoom {
    std::string room;
    std::string room_name;  // its newest name in the history
    std::uint64_t lines = 0;
};
struct PruneResult {
    std::uint64_t lines = 0;
    std::vector<PrunedRoom> rooms;
};

struct StoreStats {
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;  // the database and its journal on disk
};

}  // namespace velmora::history
