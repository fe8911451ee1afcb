#pragma once

#include <string>

namespace velmora {

// Name of the script message handler the page posts bridge calls to.
inline constexpr const char* kBridgeHandlerName = "velmora";

// The page-side bridge object `window.velmora` (invoke, listen) and the
// entry point the host's event queue calls. Injected into the top frame only;
// every call carries `token`, which embedded frames never see.
std::string bridge_script(const std::string& token);

// Watches link clicks that would open a new window (target "_blank", or Ctrl /
// Shift held) and hands http, https, mailto and tel addresses to the host.
std::string link_watcher_script();

}  // namespace velmora
