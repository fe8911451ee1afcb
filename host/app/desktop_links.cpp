#include "app/desktop_links.h"

#include <functional>
#include <string>

#include <boost/asio/post.hpp>

#include "app/main_loop.h"
#include "bridge/logging.h"
#include "bridge/payloads.h"

namespace velmora {

namespace {

std::shared_ptr<spdlog::logger> log() {
    static const auto logger = named_logger("app_lib::desktop_links");
    return logger;
}

// GIO's answer, asked on the main loop where the monitor lives.
class GioNetworkReach final : public NetworkReach {
public:
    // Shared with the closures on the main loop, so it is released there or with this.
    explicit GioNetworkReach(GObjectPtr<GNetworkMonitor> monitor) : monitor_(monitor.release(), GObjectUnref{}) {}

    void can_reach(const std::string& host, std::uint16_t port, std::function<void(bool)> done) override {
        if (is_loopback_host(host)) return done(true);
        run_on_main_loop([monitor = monitor_, host, port, done = std::move(done)]() mutable {
            GObjectPtr<GInetAddress> address = adopt(g_inet_address_new_from_string(host.c_str()));
            // A name is looked up by the attempt itself; asking GIO would look
            // it up twice, and call a name that does not resolve "no network".
            // Only with no network at all is it worth asking (a LAN name may
            // still be reached).
            if (!address && g_network_monitor_get_network_available(monitor.get())) return done(true);
            GObjectPtr<GSocketConnectable> target =
                address ? adopt(G_SOCKET_CONNECTABLE(g_inet_socket_address_new(address.get(), port)))
                        : adopt(g_network_address_new(host.c_str(), port));
            using Done = std::function<void(bool)>;
            auto holder = std::make_unique<Done>(std::move(done));
            g_network_monitor_can_reach_async(
                monitor.get(), target.get(), nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    const std::unique_ptr<Done> answer(static_cast<Done*>(data));
                    GErrorOut error;
                    const bool reachable =
                        g_network_monitor_can_reach_finish(G_NETWORK_MONITOR(source), result, error.out()) != FALSE;
                    (*answer)(reachable);
                },
                holder.release());
        });
    }

private:
    std::shared_ptr<GNetworkMonitor> monitor_;
};

}  // namespace

bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host.ends_with(".localhost")) return true;
    const std::string text(host);
    GObjectPtr<GInetAddress> address = adopt(g_inet_address_new_from_string(text.c_str()));
    return address && g_inet_address_get_is_loopback(address.get());
}

DesktopLinks::DesktopLinks(std::shared_ptr<AppState> state, EventSinkPtr sink)
    : state_(std::move(state)), sink_(std::move(sink)), monitor_(retain(g_network_monitor_get_default())) {
    state_->network_online = g_network_monitor_get_network_available(monitor_.get()) != FALSE;
    network_handler_ = g_signal_connect(monitor_.get(), "network-changed", G_CALLBACK(network_changed_cb), this);
    reach_ = std::make_shared<GioNetworkReach>(retain(monitor_.get()));

    GErrorOut error;
    system_bus_ = adopt(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
    if (!system_bus_) {
        log()->info("Sin bus del sistema: no se sabrá cuándo despierta el equipo ({})", error.message());
        return;
    }
    sleep_subscription_ = g_dbus_connection_signal_subscribe(
        system_bus_.get(), "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, prepare_for_sleep_cb, this, nullptr);
}

DesktopLinks::~DesktopLinks() {
    if (sleep_subscription_ != 0) g_dbus_connection_signal_unsubscribe(system_bus_.get(), sleep_subscription_);
    if (network_handler_ != 0) g_signal_handler_disconnect(monitor_.get(), network_handler_);
}

void DesktopLinks::tell_manager(LinkSignal what) const {
    boost::asio::post(state_->manager_lock, [state = state_, what] { state->ws_manager->signal(what); });
}

void DesktopLinks::prepare_for_sleep_cb(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                        GVariant* parameters, gpointer self) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    gboolean going_to_sleep = FALSE;
    g_variant_get(parameters, "(b)", &going_to_sleep);
    // Going to sleep needs nothing: the links are found dead, or alive, on waking.
    if (going_to_sleep) return;
    log()->info("El equipo despertó: se vuelven a abrir las salas");
    static_cast<DesktopLinks*>(self)->tell_manager(LinkSignal::resumed);
}

void DesktopLinks::network_changed_cb(GNetworkMonitor*, gboolean available, gpointer self) {
    auto& links = *static_cast<DesktopLinks*>(self);
    const bool online = available != FALSE;
    if (links.state_->network_online.exchange(online) != online) {
        try {
            links.sink_->emit(kEventNetworkStatus, to_json(NetworkStatus{online}));
        } catch (...) {
            // Emission failures are ignored.
        }
    }
    links.tell_manager(LinkSignal::network_changed);
}

}  // namespace velmora
