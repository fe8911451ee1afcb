#pragma once

#include <functional>
#include <utility>

namespace velmora {

// Lets a stop request abort a connection attempt in progress. Used only on
// the strand of the attempt: the attempt arms a hook that cancels whatever
// it is waiting on, and checks cancelled() after every step.
//
// A stop cancels for good; an interruption (the desktop woke from sleep, so
// an attempt begun before is not worth waiting for) aborts only the attempt
// under way and is forgotten at the next begin_attempt().
class AttemptCanceller {
public:
    class Armed {
    public:
        explicit Armed(AttemptCanceller& owner) : owner_(&owner) {}
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;
        ~Armed() { owner_->hook_ = nullptr; }

    private:
        AttemptCanceller* owner_;
    };

    [[nodiscard]] Armed arm(std::function<void()> hook) {
        hook_ = std::move(hook);
        return Armed(*this);
    }

    void cancel() {
        cancelled_ = true;
        if (hook_) hook_();
    }

    void begin_attempt() { interrupted_ = false; }
    void interrupt() {
        interrupted_ = true;
        if (hook_) hook_();
    }

    bool cancelled() const { return cancelled_ || interrupted_; }

private:
    std::function<void()> hook_;
    bool cancelled_ = false;
    bool interrupted_ = false;
};

}  // namespace velmora
