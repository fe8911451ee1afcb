#pragma once

#include <cstddef>
#include <vector>

#include "bridge/event_sink.h"
#include "bridge/timings.h"
#include "udp_discovery/socket_address.h"

namespace velmora {

// What one run takes in, whatever the servers send. Announcements can name up
// to 255 servers each, 100 times a second, and one machine can answer from
// thousands of ports; past these bounds further names and rooms are ignored.
struct CrawlLimits {
    // Distinct servers kept track of (probed plus waiting).
    std::size_t servers = 65'536;
    // Rooms reported from one IP address (its ports together).
    std::size_t rooms_per_address = 16;
    // Rooms reported in the whole run; the run ends when it has them.
    std::size_t rooms = 2'000;
};

// One whole discovery run on the calling thread: binds a UDP socket on
// 0.0.0.0:0, emits "discovering", probes and reads one datagram per pass, and
// emits "finished" once nothing is waiting and the idle limit has passed (or
// "error" alone when the socket cannot be bound). It also ends at the
// deadline of `timings` and once `limits.rooms` rooms were reported. Each
// probed server's first announcement counts; later ones are dropped.
// `start_discovery` runs this on a detached thread with the default limits;
// the benchmark calls it directly to measure its cost.
void run_discovery(std::vector<SocketAddress> seeds, EventSink& sink, const Timings& timings,
                   const CrawlLimits& limits = {});

}  // namespace velmora
