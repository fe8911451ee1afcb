#pragma once

#include <atomic>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/strand.hpp>

#include "websocket/ws_manager.h"

namespace velmora {

// The host's managed state, handed to every connection command. The strand
// is the manager lock: commands run on it one at a time, in arrival order.
struct AppState {
    AppState(const boost::asio::any_io_executor& executor, std::shared_ptr<WsManager> manager)
        : manager_lock(boost::asio::make_strand(executor)), ws_manager(std::move(manager)) {}

    boost::asio::strand<boost::asio::any_io_executor> manager_lock;
    std::shared_ptr<WsManager> ws_manager;
    // What the desktop's network monitor says (written on the main loop).
    std::atomic<bool> network_online{true};
};

}  // namespace velmora
