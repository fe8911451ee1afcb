#include "app/system_proxy.h"

#include <memory>

#include "app/gobject_ptr.h"
#include "app/main_loop.h"

namespace velmora {

namespace {

void lookup_done_cb(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<RouteDone> done(static_cast<RouteDone*>(data));
    GErrorOut error;
    std::unique_ptr<gchar*, decltype(&g_strfreev)> uris(
        g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(source), result, error.out()), &g_strfreev);
    if (!uris || !uris.get()[0]) return (*done)(std::string("Proxy: no se pudo leer el proxy del sistema"));
    (*done)(parse_proxy_uri(uris.get()[0]));
}

}  // namespace

SystemProxyLookup make_system_proxy_lookup(GProxyResolver* resolver) {
    std::shared_ptr<GProxyResolver> keep(G_PROXY_RESOLVER(g_object_ref(resolver)), GObjectUnref{});
    return [keep](const std::string& url, RouteDone done) {
        std::string asked = url;
        if (url.starts_with("wss://"))
            asked = "https://" + url.substr(6);
        else if (url.starts_with("ws://"))
            asked = "http://" + url.substr(5);
        // Asked from the main loop, which then gets the answer: a PAC or WPAD
        // lookup runs on GIO's own threads and holds up no room.
        run_on_main_loop([keep, asked = std::move(asked), done = std::move(done)]() mutable {
            auto holder = std::make_unique<RouteDone>(std::move(done));
            g_proxy_resolver_lookup_async(keep.get(), asked.c_str(), nullptr, lookup_done_cb, holder.release());
        });
    };
}

}  // namespace velmora
