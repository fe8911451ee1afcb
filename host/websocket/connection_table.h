#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "websocket/outgoing_queue.h"
#include "websocket/shutdown_signal.h"
#include "websocket/task_control.h"

namespace velmora {

// One registered connection: the open socket of a connection task.
struct Connection {
    QueueProducer sender;                               // outgoing texts for the writer task
    std::shared_ptr<std::atomic<bool>> stop_requested;  // the task's flag
    ShutdownSignal::Sender shutdown;                    // ends the socket's read loop
    std::uint64_t registration = 0;                     // which socket registered it
};

// The connection table, shared by the manager, every connection task and
// every writer task. One short mutex; never held across network I/O (under
// it only table edits, queue pushes, flag stores, signal firing and the
// emission of the few events that must not cross a stop request).
//
// Besides the registered sockets it keeps, per id, the control of the latest
// task started for that id, so that ws_disconnect and a replacing ws_connect
// also stop a task that is still connecting or pausing and has no entry.
class ConnectionTable {
public:
    // --- manager side (called serialised, in command order) ---

    // ws_connect: stops whatever runs under id and records the new task's control.
    void replace_task(const std::string& id, std::shared_ptr<TaskControl> control);
    // ws_disconnect: stops whatever runs under id.
    void stop(const std::string& id);
    std::optional<std::string> send(const std::string& id, std::string text);
    std::vector<std::string> ids() const;
    // The controls of every running task (for the desktop's signals).
    std::vector<std::shared_ptr<TaskControl>> tasks() const;
    // Process end: stops every task.
    void stop_all();

    // --- connection task side ---

    // Runs emit under the lock unless the task was stopped; false if stopped.
    // A stop request therefore never precedes an event of the stopped task.
    bool emit_unless_stopped(const TaskControl& control, const std::function<void()>& emit);
    // Emits through `emit_connected` and inserts the entry, unless the task
    // was stopped meanwhile (then false: the caller drops the socket).
    // Whatever entry was there is replaced without setting its flag.
    bool register_entry(const std::string& id, const TaskControl& control, Connection entry,
                        const std::function<void()>& emit_connected);
    // Writer task: removes the entry only if it is still the one registered
    // with that writer's socket.
    void remove_registration(const std::string& id, std::uint64_t registration);
    // A task that ends forgets its control (if still the latest for id).
    void task_ended(const std::string& id, const TaskControl* control);

    std::uint64_t next_registration() { return ++registrations_; }

private:
    // With mutex_ held: removes and stops the entry and the latest task under id.
    void stop_locked(const std::string& id, std::vector<Connection>& dropped);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Connection> entries_;
    std::unordered_map<std::string, std::shared_ptr<TaskControl>> tasks_;
    std::atomic<std::uint64_t> registrations_{0};
};

}  // namespace velmora
