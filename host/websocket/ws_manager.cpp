#include "websocket/ws_manager.h"

#include <boost/asio/strand.hpp>

#include "websocket/connection_table.h"
#include "websocket/connection_task.h"

namespace velmora {

WsManager::WsManager(boost::asio::any_io_executor executor, EventSinkPtr sink, Timings timings)
    : executor_(std::move(executor)),
      sink_(std::move(sink)),
      timings_(timings),
      table_(std::make_shared<ConnectionTable>()) {}

WsManager::~WsManager() {
    // Tasks and writers hold the table; stopping them lets them end by
    // themselves while the run time still runs.
    table_->stop_all();
}

void WsManager::connect(const std::string& id, const std::string& url) {
    // One strand per task: the task, its sockets, reads, writes and timers.
    auto control = std::make_shared<TaskControl>(boost::asio::make_strand(executor_));
    // Stops the registered socket under id (flag, then shutdown signal) and
    // also a task still connecting or pausing under id, which has no entry
    // for the signal to reach.
    table_->replace_task(id, control);
    start_connection_task(ConnectionTaskParams{id, url, sink_, table_, std::move(control), timings_, proxy_, reach_});
}

std::optional<std::string> WsManager::send(const std::string& id, std::string text) {
    return table_->send(id, std::move(text));
}

void WsManager::disconnect(const std::string& id) { table_->stop(id); }

std::vector<std::string> WsManager::active_connections() { return table_->ids(); }

void WsManager::set_proxy(ProxyPolicy policy) { proxy_ = std::move(policy); }

void WsManager::set_network_reach(std::shared_ptr<NetworkReach> reach) { reach_ = std::move(reach); }

void WsManager::signal(LinkSignal what) {
    for (const auto& control : table_->tasks()) control->wake(what);
}

}  // namespace velmora
