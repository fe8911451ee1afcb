#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <jsc/jsc.h>

#include "bridge/bridge_envelope.h"

namespace velmora {

// Reads one script message posted to the bridge. Any frame can post, and
// messages can be megabytes long, so the token prefix is taken from the
// script value itself (a slice, not a copy of the whole text) and checked
// before the message is converted or parsed; the length is checked next.
// Answers the call's JSON (what follows the token), still unread: the command
// table reads it (see CommandTable::dispatch_call).
std::variant<std::string, BridgeRefusal> read_bridge_message(JSCValue* value, std::string_view token);

}  // namespace velmora
