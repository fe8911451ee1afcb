#pragma once

#include <memory>
#include <string_view>

#include <gio/gio.h>

#include "app/gobject_ptr.h"
#include "bridge/event_sink.h"
#include "commands/ws_manager_state.h"
#include "websocket/network_watch.h"

namespace velmora {

// The desktop's word on the room links, handed to the connection manager:
// logind's PrepareForSleep on the system bus (waking up opens every room
// again) and GIO's network monitor (a change has every open link checked;
// "network-status" tells the page; its reachability answers the rooms'
// question before a pause). Either may be missing: without a system bus or
// logind nothing comes on waking, and GIO's own fallback monitor sees a
// network that is always there, so everything works as without them.
// Lives on the main loop.
class DesktopLinks {
public:
    DesktopLinks(std::shared_ptr<AppState> state, EventSinkPtr sink);
    ~DesktopLinks();
    DesktopLinks(const DesktopLinks&) = delete;
    DesktopLinks& operator=(const DesktopLinks&) = delete;

    // What the connection tasks ask (any thread).
    std::shared_ptr<NetworkReach> reach() const { return reach_; }

private:
    static void prepare_for_sleep_cb(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                     const gchar* interface, const gchar* signal, GVariant* parameters, gpointer self);
    static void network_changed_cb(GNetworkMonitor* monitor, gboolean available, gpointer self);

    void tell_manager(LinkSignal what) const;

    std::shared_ptr<AppState> state_;
    EventSinkPtr sink_;
    GObjectPtr<GNetworkMonitor> monitor_;
    gulong network_handler_ = 0;
    GObjectPtr<GDBusConnection> system_bus_;
    guint sleep_subscription_ = 0;
    std::shared_ptr<NetworkReach> reach_;
};

// Loopback names and addresses are reachable whatever the routes say (GIO's
// netlink monitor knows no route for them once the last network is gone).
bool is_loopback_host(std::string_view host);

}  // namespace velmora
