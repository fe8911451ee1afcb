#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "bridge/event_sink.h"
#include "bridge/timings.h"
#include "websocket/network_watch.h"
#include "websocket/proxy_route.h"

namespace velmora {

class ConnectionTable;

// Registry of the interface's room connections, keyed by connection id.
// Owns no sockets: each connect() starts a detached connection task.
//
// The four operations must be called serialised, in the order the bridge
// commands arrived (the shell runs them on one strand: the manager lock).
// They only touch the table and return at once.
class WsManager {
public:
    WsManager(boost::asio::any_io_executor executor, EventSinkPtr sink, Timings timings = {});
    ~WsManager();
    WsManager(const WsManager&) = delete;
    WsManager& operator=(const WsManager&) = delete;

    // Stops any connection registered under id, then starts a new task.
    void connect(const std::string& id, const std::string& url);
    // Queues text for the id's writer. On failure returns the error text:
    // "No hay conexión activa con id '{id}'" or "Error enviando mensaje: channel closed".
    std::optional<std::string> send(const std::string& id, std::string text);
    // Stops the connection under id, if any. Unknown ids are not an error.
    void disconnect(const std::string& id);
    std::vector<std::string> active_connections();
    // The connection settings for rooms connected from now on; connections
    // already running keep theirs until they are connected again.
    void set_proxy(ProxyPolicy policy);
    const ProxyPolicy& proxy() const { return proxy_; }
    // What the connections ask before a pause (null: every room reachable);
    // applies to rooms connected from now on.
    void set_network_reach(std::shared_ptr<NetworkReach> reach);
    // A desktop signal for every running connection: after a sleep each one
    // opens again at once; after a network change each open one is checked
    // and only a dead one opens again, while a paused or waiting one tries
    // again at once.
    void signal(LinkSignal what);

private:
    boost::asio::any_io_executor executor_;
    EventSinkPtr sink_;
    Timings timings_;
    std::shared_ptr<ConnectionTable> table_;
    ProxyPolicy proxy_;
    std::shared_ptr<NetworkReach> reach_;
};

}  // namespace velmora
