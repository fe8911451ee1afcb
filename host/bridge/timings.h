#pragma once

#include <array>
#include <chrono>

namespace velmora {

// Every timer that shapes the host's behaviour, in one place, so tests can run
// the same code with milliseconds instead of seconds.
struct Timings {
    using ms = std::chrono::milliseconds;

    // Room connections.
    ms keep_alive_period{30'000};
    std::array<ms, 5> backoff{ms{10'000}, ms{15'000}, ms{20'000}, ms{25'000}, ms{30'000}};
    // An open socket that receives nothing (no frame, no answer to the
    // WebSocket ping sent halfway) for this long has failed; then it reconnects.
    // Short enough that a link that died without a word (sleep, a changed
    // network) is found within half a minute.
    ms silence_limit{30'000};
    // After a network change each open socket is pinged; one that answers
    // nothing within this time is taken for dead and opened again.
    ms link_check_deadline{5'000};

    // Room discovery.
    ms discovery_idle_limit{15'000};
    ms discovery_pass_sleep{10};
    // A run ends by this time whatever still arrives: a server that keeps
    // naming new servers would otherwise hold it open for as long as it likes.
    ms discovery_deadline{120'000};
};

}  // namespace velmora
