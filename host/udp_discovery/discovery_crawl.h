#pragma once

#include <cstddef>
#include <vector>

#include "bridge/event_sink.h"
#include "bridge/timings.h"
#include "udp_discovery/socket_address.h"

namespace velmora {

// Distinct servers one run keeps track of (probed plus waiting). Announcements
// can name up to 255 servers each, 100 times a second; past this bound new
// names are ignored, so a hostile server cannot grow a run's lists without end.
inline constexpr std::size_t kMaxServersPerRun = 65'536;

// One whole discovery run on the calling thread: binds a UDP socket on
// 0.0.0.0:0, emits "discovering", probes and reads one datagram per pass, and
// emits "finished" once nothing is waiting and the idle limit has passed (or
// "error" alone when the socket cannot be bound). `start_discovery` runs this
// on a detached thread; the benchmark calls it directly to measure its cost.
void run_discovery(std::vector<SocketAddress> seeds, EventSink& sink, const Timings& timings);

}  // namespace velmora
