/*
 * Shows desktop notifications one at a time on a worker thread, at a limited rate. push queues an
 * entry and wakes the worker, which spends a token and calls `show` without the lock. One mutex
 * and one condition variable serve push, the worker and stop. The detached worker shares ownership
 * of the state, which therefore outlives the queue object if `show` hangs.
 */
#include "app/notification_queue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "bridge/logging.h"

namespace velmora {

using Clock = std::chrono::steady_clock;

namespace {

// UTF-8 text cut to `max` code points, the last one "…" when cut. Bytes that
// continue a sequence (10xxxxxx) do not start a code point.
std::string cut_to(std::string text, std::size_t max) {
    std::size_t points = 0;
    std::size_t keep = 0;  // bytes of the first max-1 code points
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        ++points;
        // Leaves room for the ellipsis: with max 3, "abcd" sets keep to 2 and becomes "ab" plus
        // the ellipsis, while "abc" returns whole.
        if (points == max) keep = i;
        if (points > max) {
            text.resize(keep);
            text += "\u2026";
            return text;
        }
    }
    return text;
}

}  // namespace

DesktopNotification bounded(DesktopNotification notification) {
    return {cut_to(std::move(notification.title), kMaxNotificationChars),
            cut_to(std::move(notification.body), kMaxNotificationChars)};
}

struct NotificationQueue::State {
    Show show;
    NotificationLimits limits;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<DesktopNotification> waiting;
    bool stopping = false;
    bool finished = false;
    // Token bucket: `tokens` shows are free now; one more every interval, up to the burst.
    double tokens = 0;
    Clock::time_point refilled = Clock::now();

    void refill(Clock::time_point now) {
        const auto burst = static_cast<double>(limits.burst);
        // With a 3 s interval, 1.5 s of elapsed time adds half a token. A zero interval cannot be
        // divided by, so it fills the bucket each time.
        if (limits.interval.count() > 0)
            tokens = std::min(burst, tokens + std::chrono::duration<double>(now - refilled) /
                                                  std::chrono::duration<double>(limits.interval));
        else
            tokens = burst;
        refilled = now;
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !waiting.empty(); });
            if (stopping) break;
            refill(Clock::now());
            if (tokens < 1) {
                const auto wait = std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(limits.interval) * (1 - tokens));
                // Stopping ends this wait early, a push does not. With 0.25 tokens and a 3 s
                // interval it lasts 2.25 s; the entry stays queued meanwhile and counts towards
                // the limit.
                wake.wait_for(lock, wait, [&] { return stopping; });
                continue;  // refill again: the wait may have ended early
            }
            tokens -= 1;
            auto next = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();  // never hold the lock across the bus
            // An exception leaving the thread's function would end the process; a failed show is
            // logged instead, and its token stays spent.
            try {
                show(next);
            } catch (const std::exception& e) {
                named_logger("app_lib::notification")->warn("No se pudo mostrar la notificación: {}", e.what());
            }
            lock.lock();
        }
        finished = true;
        wake.notify_all();
    }
};

NotificationQueue::NotificationQueue(Show show, NotificationLimits limits) : state_(std::make_shared<State>()) {
    state_->show = std::move(show);
    state_->limits = limits;
    state_->tokens = static_cast<double>(limits.burst);
    // Started last, because the constructor fills the state without taking the lock.
    std::thread([state = state_] { state->run(); }).detach();
}

NotificationQueue::~NotificationQueue() { stop(std::chrono::seconds(2)); }

bool NotificationQueue::stop(std::chrono::milliseconds wait) {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->waiting.clear();
    state_->wake.notify_all();
    // Waiting releases the mutex, which the worker needs to set `finished`. A later call returns
    // at once if the worker has ended.
    return state_->wake.wait_for(lock, wait, [&] { return state_->finished; });
}

bool NotificationQueue::push(DesktopNotification notification) {
    std::lock_guard lock(state_->mutex);
    // The entry being shown has already left the queue and does not count; with the default limit
    // of 4, a fifth waiting one is dropped.
    if (state_->stopping || state_->waiting.size() >= state_->limits.queue) {
        named_logger("app_lib::notification")->info("Notificación descartada (cola llena): {}", notification.title);
        return false;
    }
    state_->waiting.push_back(std::move(notification));
    state_->wake.notify_all();
    return true;
}

}  // namespace velmora
