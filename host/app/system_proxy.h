#pragma once

#include <gio/gio.h>

#include "websocket/proxy_route.h"

namespace velmora {

// "Proxy del sistema": asks GIO's proxy resolver (the desktop's settings) for
// each room, asynchronously. A ws:// room is asked as http://, a wss:// one as https://, the
// schemes desktop settings name their proxies for. Only the resolver's first
// answer is taken: a "direct" fallback behind a proxy is never used.
SystemProxyLookup make_system_proxy_lookup(GProxyResolver* resolver);

}  // namespace velmora
