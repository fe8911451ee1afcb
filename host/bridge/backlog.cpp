/*
 * Releasing subtracts the bytes before taking the wake-up, so a woken waiter already sees the
 * freed room.
 */
#include "bridge/backlog.h"

namespace velmora {

void Backlog::release(std::size_t bytes) {
    pending_.fetch_sub(bytes);
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        wake.swap(wake_);
    }
    // Called outside the lock, so the callback can arm the next wake-up without deadlocking.
    if (wake) wake();
}

void Backlog::arm(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void Backlog::disarm() {
    std::lock_guard lock(mutex_);
    wake_ = nullptr;
}

}  // namespace velmora
