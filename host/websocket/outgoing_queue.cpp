#include "websocket/outgoing_queue.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "websocket/await_result.h"

namespace velmora {

namespace asio = boost::asio;

QueueProducer::QueueProducer(std::shared_ptr<OutgoingQueue> queue) : queue_(std::move(queue)) {
    if (queue_) queue_->add_producer();
}

// NOLINTNEXTLINE(bugprone-exception-escape): see the declaration
QueueProducer& QueueProducer::operator=(QueueProducer&& other) noexcept {
    if (this != &other) {
        // Gives back the old queue's count first. The pointer moved in brings its own count along,
        // so add_producer() is not called.
        reset();
        queue_ = std::move(other.queue_);
    }
    return *this;
}

QueueProducer::~QueueProducer() { reset(); }  // NOLINT(bugprone-exception-escape): see the declaration

void QueueProducer::reset() {
    // Emptying queue_ before the release makes a second reset() do nothing, so a handle gives its
    // count back once.
    if (auto queue = std::move(queue_)) queue->release_producer();
}

bool QueueProducer::push(std::string text) const { return queue_ && queue_->push(std::move(text)); }

QueueProducer QueueProducer::clone() const { return QueueProducer(queue_); }

std::pair<std::shared_ptr<OutgoingQueue>, QueueProducer> OutgoingQueue::create(const Strand& strand) {
    auto queue = std::make_shared<OutgoingQueue>(strand);
    QueueProducer producer(queue);
    return {std::move(queue), std::move(producer)};
}

OutgoingQueue::OutgoingQueue(const Strand& strand) : strand_(strand), wakeup_(strand) {}

void OutgoingQueue::add_producer() {
    std::lock_guard lock(mutex_);
    ++producers_;
}

void OutgoingQueue::release_producer() {
    std::lock_guard lock(mutex_);
    if (--producers_ == 0) wake_locked();
}

bool OutgoingQueue::push(std::string text) {
    std::lock_guard lock(mutex_);
    if (consumer_closed_) return false;
    items_.push_back(std::move(text));
    wake_locked();
    return true;
}

void OutgoingQueue::wake_locked() {
    if (!consumer_waiting_) return;
    // Cleared at once, so several pushes before the consumer runs post a single cancel.
    consumer_waiting_ = false;
    // The consumer armed its wait in the same strand step in which it set
    // consumer_waiting_, so this cancel, run later on the strand, finds it.
    asio::post(strand_, [self = shared_from_this()] { self->wakeup_.cancel(); });
}

asio::awaitable<std::optional<std::string>> OutgoingQueue::next() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!items_.empty()) {
                std::optional<std::string> text(std::move(items_.front()));
                items_.pop_front();
                co_return text;
            }
            if (producers_ == 0 || consumer_closed_) co_return std::nullopt;
            consumer_waiting_ = true;
        }
        wakeup_.expires_at(asio::steady_timer::time_point::max());
        co_await wakeup_.async_wait(kAwaitResult);
    }
}

void OutgoingQueue::close_consumer() {
    // Declared before the lock, so the discarded texts are destroyed after the mutex is released.
    std::deque<std::string> dropped;
    std::lock_guard lock(mutex_);
    consumer_closed_ = true;
    consumer_waiting_ = false;
    dropped.swap(items_);
}

std::size_t OutgoingQueue::size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace velmora
