#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/event_sink.h"
#include "bridge/timings.h"

namespace velmora {

// Starts one discovery run on its own detached thread and returns at once.
// Returns the error text when not one seed parses as an address with port
// ("No se proporcionaron direcciones válidas"); then nothing is started and
// no event is emitted. Events go to `sink` ("discovery-status", "room-discovered").
std::optional<std::string> start_discovery(const std::vector<std::string>& seeds, EventSinkPtr sink,
                                           const Timings& timings = {});

}  // namespace velmora
