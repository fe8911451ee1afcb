/*
 * Wraps a GIO proxy resolver in a callable that maps a room address to a route or an error text.
 */
#include "app/system_proxy.h"

#include <memory>

#include "app/gobject_ptr.h"

namespace velmora {

SystemProxyLookup make_system_proxy_lookup(GProxyResolver* resolver) {
    // Takes its own reference, released when the last copy of the lookup goes.
    std::shared_ptr<GProxyResolver> keep(G_PROXY_RESOLVER(g_object_ref(resolver)), GObjectUnref{});
    return [keep](const std::string& url) -> RouteOrError {
        std::string asked = url;
        if (url.starts_with("wss://"))
            asked = "https://" + url.substr(6);
        else if (url.starts_with("ws://"))
            asked = "http://" + url.substr(5);
        // The lookup is synchronous and can block its calling thread.
        GErrorOut error;
        std::unique_ptr<gchar*, decltype(&g_strfreev)> uris(
            g_proxy_resolver_lookup(keep.get(), asked.c_str(), nullptr, error.out()), &g_strfreev);
        if (!uris || !uris.get()[0]) return std::string("Proxy: no se pudo leer el proxy del sistema");
        return parse_proxy_uri(uris.get()[0]);
    };
}

}  // namespace velmora
