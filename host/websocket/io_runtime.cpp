/*
 * Runs one io_context on a pool of worker threads until destruction, which stops it without
 * draining queued handlers.
 */
#include "websocket/io_runtime.h"

namespace velmora {

IoRuntime::IoRuntime(std::size_t threads) : work_(boost::asio::make_work_guard(io_)) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
}

IoRuntime::~IoRuntime() {
    work_.reset();
    io_.stop();
    for (auto& t : threads_) t.join();
}

}  // namespace velmora
