#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace velmora {

struct DesktopNotification {
    std::string title;
    std::string body;
};

// Longest title and body shown, in characters (code points). The page bounds
// them too; this is the host's own guard against any caller.
inline constexpr std::size_t kMaxNotificationChars = 256;

// Title and body cut to kMaxNotificationChars, the cut ones ending in "…".
DesktopNotification bounded(DesktopNotification notification);

// How many desktop notifications a room can make us show. A room can send
// thousands of buzzes or private messages from different names in a second;
// the desktop gets a few at once and then one every few seconds, and what
// does not fit in the short queue is dropped.
struct NotificationLimits {
    std::size_t queue = 4;                     // waiting to be shown; more are dropped
    std::size_t burst = 4;                     // shown back to back after a quiet spell
    std::chrono::milliseconds interval{3000};  // then one per interval
};

// One worker thread that shows queued notifications in order, within the
// limits. `show` runs on the worker (it may block on the session bus).
class NotificationQueue {
public:
    using Show = std::function<void(const DesktopNotification&)>;

    explicit NotificationQueue(Show show, NotificationLimits limits = {});
    // Stops the queue (see stop) with a short wait.
    ~NotificationQueue();
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    // Queues one notification; false when the queue is full and it was dropped.
    bool push(DesktopNotification notification);

    // Drops what is still queued, refuses further pushes and waits up to
    // `wait` for the worker to end. True once it has ended; false while it is
    // still inside `show` (stuck on an unanswering bus), so whatever `show`
    // uses must then be left alone: the worker ends with the process.
    bool stop(std::chrono::milliseconds wait);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace velmora
