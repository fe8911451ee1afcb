#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "websocket/attempt_canceller.h"
#include "websocket/network_watch.h"

namespace velmora {

// Shared between the manager and one connection task: the task's
// `stop_requested` flag and a way to wake the task while it is pausing or
// connecting, so a stop request reaches a task that has no table entry.
class TaskControl : public std::enable_shared_from_this<TaskControl> {
public:
    using Strand = boost::asio::strand<boost::asio::any_io_executor>;

    explicit TaskControl(const Strand& strand)
        : strand_(strand), stop_(std::make_shared<std::atomic<bool>>(false)), pause_timer_(strand) {}

    const Strand& strand() const { return strand_; }
    const std::shared_ptr<std::atomic<bool>>& stop_flag() const { return stop_; }
    bool stop_requested() const { return stop_->load(); }

    // Any thread. Sets the flag first, then wakes the task on its strand.
    void request_stop();
    // Any thread. Hands a desktop signal to whatever the task is doing now
    // (the handler it set for its present state), on its strand.
    void wake(LinkSignal signal);

    // Strand only. Each state of the task sets the handler it needs and
    // clears it when it leaves (WakeScope).
    using WakeHandler = std::function<void(LinkSignal)>;
    class WakeScope {
    public:
        WakeScope(TaskControl& control, WakeHandler handler) : control_(control) {
            control_.wake_handler_ = std::move(handler);
        }
        WakeScope(const WakeScope&) = delete;
        WakeScope& operator=(const WakeScope&) = delete;
        ~WakeScope() { control_.wake_handler_ = nullptr; }

    private:
        TaskControl& control_;
    };

    // Strand only.
    boost::asio::steady_timer& pause_timer() { return pause_timer_; }
    AttemptCanceller& canceller() { return canceller_; }

private:
    Strand strand_;
    std::shared_ptr<std::atomic<bool>> stop_;
    boost::asio::steady_timer pause_timer_;
    AttemptCanceller canceller_;
    WakeHandler wake_handler_;
};

}  // namespace velmora
