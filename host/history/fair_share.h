#pragma once

#include <cstdint>
#include <vector>

namespace velmora::history {

// What one room's public lines, or one private conversation, holds when the
// history is over its cap.
struct ChannelUse {
    std::uint64_t bytes = 0;  // the lines' own sizes
    bool private_conversation = false;
    bool fast = false;  // recorded faster than the flood rate lately
};

// How many bytes each channel may keep so that together they keep no more
// than `budget`:
// - the rooms' public lines share the budget first and conversations keep
//   theirs; only when conversations alone are over it do rooms keep nothing
//   and conversations share it (private lines go last);
// - within each group the share is max-min fair: a channel under the share
//   keeps everything, what it leaves is shared among the larger ones, so the
//   loudest channel is the one cut;
// - a fast (flooding) room is held to an equal part of the rooms' budget
//   until the slower rooms have what they hold; only what they leave goes
//   back to it.
// The answer has one entry per channel, in order; a channel keeps its
// newest lines within its entry.
std::vector<std::uint64_t> fair_allotments(const std::vector<ChannelUse>& channels, std::uint64_t budget);

// Max-min fair division of `budget` among `demands` (water filling).
std::vector<std::uint64_t> water_fill(const std::vector<std::uint64_t>& demands, std::uint64_t budget);

}  // namespace velmora::history
