#include "websocket/connection_table.h"

#include <fmt/format.h>
#include <boost/asio/post.hpp>

namespace velmora {

void TaskControl::request_stop() {
    // The flag is set at once on the calling thread, while the timer and canceller are touched
    // only on the task's strand. The captured shared pointer keeps the control alive until that
    // handler runs, even after the table has erased it.
    stop_->store(true);
    boost::asio::post(strand_, [self = shared_from_this()] {
        self->pause_timer_.cancel();
        self->canceller_.cancel();
    });
}

void TaskControl::wake(LinkSignal signal) {
    boost::asio::post(strand_, [self = shared_from_this(), signal] {
        if (self->wake_handler_ && !self->stop_requested()) self->wake_handler_(signal);
    });
}

std::vector<std::shared_ptr<TaskControl>> ConnectionTable::tasks() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<TaskControl>> out;
    out.reserve(tasks_.size());
    for (const auto& [id, control] : tasks_) out.push_back(control);
    return out;
}

void ConnectionTable::stop_locked(const std::string& id, std::vector<Connection>& dropped) {
    if (auto it = entries_.find(id); it != entries_.end()) {
        Connection entry = std::move(it->second);
        entries_.erase(it);
        // Flag before signal: a read loop ended by the signal always finds
        // the flag set at its check point.
        entry.stop_requested->store(true);
        entry.shutdown.fire();
        dropped.push_back(std::move(entry));
    }
    if (auto it = tasks_.find(id); it != tasks_.end()) {
        it->second->request_stop();
        tasks_.erase(it);
    }
}

void ConnectionTable::replace_task(const std::string& id, std::shared_ptr<TaskControl> control) {
    std::vector<Connection> dropped;  // released after the lock
    std::lock_guard lock(mutex_);
    stop_locked(id, dropped);
    // emplace would not overwrite an existing control; it inserts because stop_locked has just
    // cleared this id.
    tasks_.emplace(id, std::move(control));
}

void ConnectionTable::stop(const std::string& id) {
    // Declared before the lock and so destroyed after it: the removed connections are torn down
    // with the mutex already free.
    std::vector<Connection> dropped;
    std::lock_guard lock(mutex_);
    stop_locked(id, dropped);
}

void ConnectionTable::stop_all() {
    std::vector<Connection> dropped;
    std::lock_guard lock(mutex_);
    // Ids are copied first because stop_locked erases from both maps, which would invalidate a
    // running iteration. An id present in both is listed twice, and its second pass finds nothing.
    std::vector<std::string> ids;
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    for (const auto& [id, control] : tasks_) ids.push_back(id);
    for (const auto& id : ids) stop_locked(id, dropped);
}

std::optional<std::string> ConnectionTable::send(const std::string& id, std::string text) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return fmt::format("No hay conexión activa con id '{}'", id);
    if (!it->second.sender.push(std::move(text))) return std::string("Error enviando mensaje: channel closed");
    return std::nullopt;
}

std::vector<std::string> ConnectionTable::ids() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) out.push_back(id);
    return out;
}

bool ConnectionTable::emit_unless_stopped(const TaskControl& control, const std::function<void()>& emit) {
    std::lock_guard lock(mutex_);
    if (control.stop_requested()) return false;
    // emit must not call back into this table: the mutex is not recursive and is still held.
    emit();
    return true;
}

bool ConnectionTable::register_entry(const std::string& id, const TaskControl& control, Connection entry,
                                     const std::function<void()>& emit_connected) {
    std::optional<Connection> replaced;
    std::lock_guard lock(mutex_);
    if (control.stop_requested()) return false;
    // Emitting before the insert, under the lock, puts the connected event ahead of any send that
    // could find this entry.
    emit_connected();
    auto [it, inserted] = entries_.try_emplace(id);
    if (!inserted) replaced.emplace(std::move(it->second));  // dropped unflagged, after the lock
    it->second = std::move(entry);
    return true;
}

void ConnectionTable::remove_registration(const std::string& id, std::uint64_t registration) {
    std::optional<Connection> removed;
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    // If socket 7 was replaced by socket 8 under the same id, the late call for 7 sees 8 here and
    // leaves the new entry alone.
    if (it == entries_.end() || it->second.registration != registration) return;
    removed.emplace(std::move(it->second));
    entries_.erase(it);
}

void ConnectionTable::task_ended(const std::string& id, const TaskControl* control) {
    std::lock_guard lock(mutex_);
    // The pointer comparison keeps a replaced task, ending late, from erasing its successor's
    // control.
    if (auto it = tasks_.find(id); it != tasks_.end() && it->second.get() == control) tasks_.erase(it);
}

}  // namespace velmora
