#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace velmora {

// The bytes of one connection's received frames that were handed to the
// event sink and not yet taken by the page. The connection's read loop waits
// while a frame does not fit, so a room that sends faster than the page
// reads is slowed down by TCP instead of growing our queues.
class Backlog {
public:
    explicit Backlog(std::size_t bound) : bound_(bound) {}
    Backlog(const Backlog&) = delete;
    Backlog& operator=(const Backlog&) = delete;

    std::size_t bound() const { return bound_; }
    std::size_t pending() const { return pending_.load(); }

    // True when `bytes` more stay within the bound, or nothing is pending
    // (a single frame larger than the bound still passes, alone).
    bool has_room(std::size_t bytes) const {
        const std::size_t now = pending_.load();
        return now == 0 || now + bytes <= bound_;
    }

    void add(std::size_t bytes) { pending_.fetch_add(bytes); }

    // Any thread. Runs the armed wake-up, if any, once.
    void release(std::size_t bytes);

    // Arms a one-shot wake-up for the next release. The waiter re-checks
    // has_room() after arming, so a release between its check and its arming
    // is never missed; a spurious wake-up is harmless.
    void arm(std::function<void()> wake);
    void disarm();

private:
    const std::size_t bound_;
    std::atomic<std::size_t> pending_{0};
    std::mutex mutex_;
    std::function<void()> wake_;  // guarded by mutex_
};

// What one emitted event holds of its connection's backlog, given back once
// the page has taken the event.
struct BacklogShare {
    std::shared_ptr<Backlog> backlog;
    std::size_t bytes = 0;

    void release() const {
        if (backlog && bytes) backlog->release(bytes);
    }
};

}  // namespace velmora
