#pragma once

#include <string>

namespace velmora {

// Name of the script message handler the page posts bridge calls to.
inline constexpr const char* kBridgeHandlerName = "velmora";

// Script world that holds the bridge's message handler. Handlers of a world
// of their own are not in any page's scripts: embedded frames cannot post to
// the host at all, and the app's own page only through the port script.
inline constexpr const char* kBridgeWorld = "velmora-bridge";

// DOM events between the page's bridge object and the port script (both in
// the top frame, which no other origin can dispatch events in).
inline constexpr const char* kBridgeCallEvent = "velmora:bridge-call";
inline constexpr const char* kBridgeAnswerEvent = "velmora:bridge-answer";

// The page-side bridge object `window.velmora` (invoke, listen) and the
// entry point the host's event queue calls. Injected into the top frame only.
std::string bridge_script();

// Runs in kBridgeWorld of the top frame: passes the page's calls to the host,
// each prefixed with `token`, and hands the answers back.
std::string bridge_port_script(const std::string& token);

// Watches link clicks that would open a new window (target "_blank", or Ctrl /
// Shift held) and hands http, https, mailto and tel addresses to the host.
std::string link_watcher_script();

}  // namespace velmora
