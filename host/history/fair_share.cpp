#include "history/fair_share.h"

#include <algorithm>
#include <numeric>

namespace velmora::history {

std::vector<std::uint64_t> water_fill(const std::vector<std::uint64_t>& demands, std::uint64_t budget) {
    std::vector<std::uint64_t> out(demands.size(), 0);
    std::vector<std::size_t> order(demands.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return demands[a] < demands[b]; });
    std::uint64_t left = budget;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint64_t share = left / (order.size() - k);
        const std::uint64_t given = std::min(demands[order[k]], share);
        out[order[k]] = given;
        left -= given;
    }
    return out;
}

namespace {

// Splits `budget` among rooms, fast ones held to an equal part first.
void share_rooms(const std::vector<ChannelUse>& channels, const std::vector<std::size_t>& rooms, std::uint64_t budget,
                 std::vector<std::uint64_t>& out) {
    if (rooms.empty()) return;
    const std::uint64_t equal = budget / rooms.size();
    std::vector<std::uint64_t> first(rooms.size());
    for (std::size_t k = 0; k < rooms.size(); ++k) {
        const auto& c = channels[rooms[k]];
        first[k] = c.fast ? std::min(c.bytes, equal) : c.bytes;
    }
    // Fast rooms' equal part is set aside; slow rooms share the rest.
    std::uint64_t held = 0;
    std::vector<std::uint64_t> slow_demand;
    std::vector<std::size_t> slow;
    for (std::size_t k = 0; k < rooms.size(); ++k) {
        if (channels[rooms[k]].fast) {
            held += first[k];
            out[rooms[k]] = first[k];
        } else {
            slow.push_back(k);
            slow_demand.push_back(first[k]);
        }
    }
    const auto slow_given = water_fill(slow_demand, budget - held);
    std::uint64_t used = held;
    for (std::size_t s = 0; s < slow.size(); ++s) {
        out[rooms[slow[s]]] = slow_given[s];
        used += slow_given[s];
    }
    // What slow rooms leave goes back to the fast ones, fairly among them.
    std::vector<std::uint64_t> extra_demand;
    std::vector<std::size_t> fast;
    for (std::size_t k = 0; k < rooms.size(); ++k)
        if (channels[rooms[k]].fast) {
            fast.push_back(rooms[k]);
            extra_demand.push_back(channels[rooms[k]].bytes - first[k]);
        }
    const auto extra = water_fill(extra_demand, budget - used);
    for (std::size_t f = 0; f < fast.size(); ++f) out[fast[f]] += extra[f];
}

}  // namespace

std::vector<std::uint64_t> fair_allotments(const std::vector<ChannelUse>& channels, std::uint64_t budget) {
    std::vector<std::uint64_t> out(channels.size(), 0);
    std::vector<std::size_t> rooms;
    std::vector<std::size_t> conversations;
    std::uint64_t private_bytes = 0;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (channels[i].private_conversation) {
            conversations.push_back(i);
            private_bytes += channels[i].bytes;
        } else {
            rooms.push_back(i);
        }
    }
    if (private_bytes <= budget) {
        for (auto i : conversations) out[i] = channels[i].bytes;
        share_rooms(channels, rooms, budget - private_bytes, out);
        return out;
    }
    std::vector<std::uint64_t> demands;
    demands.reserve(conversations.size());
    for (auto i : conversations) demands.push_back(channels[i].bytes);
    const auto given = water_fill(demands, budget);
    for (std::size_t k = 0; k < conversations.size(); ++k) out[conversations[k]] = given[k];
    return out;
}

}  // namespace velmora::history
