#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

namespace velmora {

class OutgoingQueue;

// Producer end of a connection's outgoing queue. Move-only; the queue closes
// once every producer is gone (and the consumer has taken what was queued).
class QueueProducer {
public:
    QueueProducer() = default;
    explicit QueueProducer(std::shared_ptr<OutgoingQueue> queue);
    QueueProducer(QueueProducer&&) noexcept = default;
    // Giving a producer back locks the queue and may post its wake-up; should
    // either throw, ending the program beats a writer left waiting for ever.
    // NOLINTNEXTLINE(bugprone-exception-escape)
    QueueProducer& operator=(QueueProducer&& other) noexcept;
    QueueProducer(const QueueProducer&) = delete;
    QueueProducer& operator=(const QueueProducer&) = delete;
    ~QueueProducer();  // NOLINT(bugprone-exception-escape): as above

    // Appends text; never blocks and never drops. False when the consumer has
    // gone (the queue no longer accepts text).
    bool push(std::string text) const;
    // A second producer of the same queue.
    QueueProducer clone() const;
    void reset();

private:
    std::shared_ptr<OutgoingQueue> queue_;
};

// Unbounded FIFO of outgoing texts: many producers on any thread, one
// consumer coroutine on `strand`. A plain mutex-guarded deque with a timer
// as wake-up, because Asio 1.81's concurrent_channel can silently drop a
// try_send after a cancelled receive.
class OutgoingQueue : public std::enable_shared_from_this<OutgoingQueue> {
public:
    using Strand = boost::asio::strand<boost::asio::any_io_executor>;

    // The queue with its first producer.
    static std::pair<std::shared_ptr<OutgoingQueue>, QueueProducer> create(const Strand& strand);

    explicit OutgoingQueue(const Strand& strand);

    // Consumer side; call only from a coroutine running on the queue's strand.
    // The next text in order, or nothing once every producer is gone and the
    // queue is empty.
    boost::asio::awaitable<std::optional<std::string>> next();
    // Stops accepting text and discards what is left; producers then fail.
    void close_consumer();

    std::size_t size() const;

private:
    friend class QueueProducer;

    void add_producer();
    void release_producer();
    bool push(std::string text);
    // Called with mutex_ held: wakes next() if it is waiting.
    void wake_locked();

    Strand strand_;
    boost::asio::steady_timer wakeup_;  // touched on strand_ only

    mutable std::mutex mutex_;
    std::deque<std::string> items_;
    std::size_t producers_ = 0;
    bool consumer_closed_ = false;
    bool consumer_waiting_ = false;
};

}  // namespace velmora
