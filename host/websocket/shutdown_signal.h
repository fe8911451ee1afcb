#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace velmora {

// One-shot signal without a value. Firing the sender, or dropping it unfired,
// triggers the receiver exactly once; a trigger that comes before the
// receiver's callback is set is kept for it.
class ShutdownSignal {
public:
    using Callback = std::function<void()>;

    class Sender {
    public:
        Sender() = default;
        explicit Sender(std::shared_ptr<ShutdownSignal> signal) : signal_(std::move(signal)) {}
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&& other) noexcept {
            if (this != &other) {
                fire();
                signal_ = std::move(other.signal_);
            }
            return *this;
        }
        Sender(const Sender&) = delete;
        Sender& operator=(const Sender&) = delete;
        ~Sender() { fire(); }

        void fire() {
            if (auto signal = std::move(signal_)) signal->trigger();
        }

    private:
        std::shared_ptr<ShutdownSignal> signal_;
    };

    // Sets the receiver's callback. It runs on the triggering thread (or here,
    // if the trigger already happened), so it should only post work.
    void on_trigger(Callback callback) {
        std::unique_lock lock(mutex_);
        if (triggered_) {
            lock.unlock();
            callback();
            return;
        }
        callback_ = std::move(callback);
    }

    bool triggered() const {
        std::lock_guard lock(mutex_);
        return triggered_;
    }

private:
    void trigger() {
        Callback callback;
        {
            std::lock_guard lock(mutex_);
            if (triggered_) return;
            triggered_ = true;
            callback.swap(callback_);
        }
        if (callback) callback();
    }

    mutable std::mutex mutex_;
    bool triggered_ = false;
    Callback callback_;
};

}  // namespace velmora
