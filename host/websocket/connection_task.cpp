#include "websocket/connection_task.h"

#include <algorithm>

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "bridge/logging.h"
#include "bridge/payloads.h"
#include "websocket/outgoing_queue.h"
#include "websocket/shutdown_signal.h"
#include "websocket/ws_socket.h"

namespace velmora {

namespace asio = boost::asio;
using Strand = TaskControl::Strand;

namespace {

constexpr std::string_view kKeepAliveText = "PING:";
static_assert(kPageBacklogBytes >= kMaxMessageBytes, "one frame of any accepted size must fit the backlog");

std::shared_ptr<spdlog::logger> log() {
    static const auto logger = named_logger("app_lib::websocket");
    return logger;
}

void emit_message(EventSink& sink, const std::string& id, std::string data, const BacklogShare& share) {
    try {
        sink.emit_json(kEventWsMessage, to_json_text(WsEvent{id, std::move(data)}), share);
    } catch (...) {
        share.release();  // emission failures are ignored
    }
}

// One open socket: the read loop, the keep-alive and the writer task share
// it; everything here runs on the task's strand.
struct SocketRun : std::enable_shared_from_this<SocketRun> {
    SocketRun(const Strand& strand, std::shared_ptr<WsSocket> s)
        : strand(strand), socket(std::move(s)), loop_done(strand), keep_alive(strand) {}

    Strand strand;
    std::shared_ptr<WsSocket> socket;
    asio::steady_timer loop_done;             // cancelled when the read loop ends
    asio::steady_timer keep_alive;            // the periodic "PING:" timer
    asio::steady_timer backlog_wait{strand};  // the read loop waiting for the page
    QueueProducer own_producer;               // the task's producer, for the keep-alive

    bool ended = false;        // the read loop has ended ("disconnected" follows)
    bool reader_done = false;  // the physical read has finished: the socket is finished
    bool writer_done = false;
    bool writer_failed = false;
    bool torn_down = false;

    void end_loop() {
        if (ended) return;
        ended = true;
        loop_done.cancel();
        keep_alive.cancel();
        backlog_wait.cancel();
        teardown_if_done();
    }

    // Once both the read loop and the writer are done, the socket goes: a
    // normal close handshake after the writer drained the queue (the read
    // that is still pending completes with it), or at once after a failed write.
    void teardown_if_done();
};

asio::awaitable<void> close_socket(std::shared_ptr<WsSocket> socket) {
    try {
        co_await socket->close();
    } catch (const std::exception& e) {
        log()->debug("Error cerrando el socket: {}", e.what());
    }
}

void SocketRun::teardown_if_done() {
    if (!ended || !writer_done || torn_down) return;
    torn_down = true;
    if (reader_done) return;
    if (writer_failed)
        socket->abort();
    else
        asio::co_spawn(strand, close_socket(socket), asio::detached);
}

// Waits until the page has taken enough of this connection's events for
// `bytes` more to fit, or the loop has ended. No read is pending meanwhile,
// so the frames wait in the kernel's buffers and TCP slows the server down.
asio::awaitable<void> wait_for_room(SocketRun& run, Backlog& backlog, std::size_t bytes) {
    if (backlog.has_room(bytes)) co_return;
    run.socket->suspend_silence_limit();
    while (!run.ended) {
        backlog.arm([weak = std::weak_ptr<SocketRun>(run.shared_from_this()), strand = run.strand] {
            asio::post(strand, [weak] {
                if (auto r = weak.lock()) r->backlog_wait.cancel();
            });
        });
        if (backlog.has_room(bytes)) break;
        run.backlog_wait.expires_at(asio::steady_timer::time_point::max());
        co_await run.backlog_wait.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    backlog.disarm();
    run.socket->resume_silence_limit();
}

// The receiving side: one long-lived read per socket, never cancelled. After
// the loop has ended (shutdown) it keeps reading without emitting, so the
// close handshake can complete.
asio::awaitable<void> read_loop(std::string id, std::shared_ptr<SocketRun> run, EventSinkPtr sink,
                                std::shared_ptr<Backlog> backlog) {
    for (;;) {
        ReadOutcome outcome = co_await run->socket->read();
        if (outcome.kind == ReadOutcome::Kind::text) {
            const std::size_t bytes = outcome.text.size();
            co_await wait_for_room(*run, *backlog, bytes);
            if (!run->ended) {
                backlog->add(bytes);
                emit_message(*sink, id, std::move(outcome.text), BacklogShare{backlog, bytes});
            }
            continue;
        }
        if (outcome.kind == ReadOutcome::Kind::ignored) continue;

        // Close frame, end of stream or read error: this socket is finished.
        run->reader_done = true;
        if (outcome.kind == ReadOutcome::Kind::ended) log()->info("La conexión {} terminó sin cierre", id);
        if (!run->ended && outcome.kind == ReadOutcome::Kind::error) {
            log()->info("Error leyendo de la conexión {}: {}", id, outcome.text);
            emit_status(*sink, id, "error", outcome.text);
        }
        run->socket->abort();  // releases the descriptor whatever state the client left it in
        run->end_loop();
        co_return;
    }
}

// Pushes "PING:" every period; the first tick is consumed at once, so the
// first keep-alive goes one period after "connected".
asio::awaitable<void> keep_alive_loop(std::shared_ptr<SocketRun> run, std::chrono::milliseconds period) {
    auto deadline = std::chrono::steady_clock::now();
    for (;;) {
        deadline += period;
        run->keep_alive.expires_at(deadline);
        co_await run->keep_alive.async_wait(asio::as_tuple(asio::use_awaitable));
        if (run->ended) co_return;
        if (!run->own_producer.push(std::string(kKeepAliveText))) {
            run->end_loop();  // the queue is closed: the writer has gone
            co_return;
        }
    }
}

// Writes the queue in order, one flushed text frame per item.
asio::awaitable<void> writer_task(std::string id, std::shared_ptr<SocketRun> run, std::shared_ptr<OutgoingQueue> queue,
                                  std::shared_ptr<ConnectionTable> table, std::uint64_t registration) {
    bool failed = false;
    while (auto text = co_await queue->next()) {
        if (auto error = co_await run->socket->write_text(*text)) {
            log()->debug("Error escribiendo en la conexión {}: {}", id, *error);
            failed = true;
            break;
        }
    }
    // Closed before the entry goes, so a ws_send in between is told
    // "channel closed" instead of being accepted and never written.
    queue->close_consumer();
    table->remove_registration(id, registration);  // only if still ours; ends our read loop
    run->writer_done = true;
    run->writer_failed = failed;
    if (failed) run->end_loop();
    run->teardown_if_done();
}

// From a successful handshake to the end of the read loop. False when the
// task was stopped before its socket could be registered (the socket is then
// closed and nothing is emitted).
asio::awaitable<bool> run_open_socket(const ConnectionTaskParams& p, std::unique_ptr<WsSocket> opened,
                                      std::shared_ptr<Backlog> backlog) {
    TaskControl& control = *p.control;
    auto run = std::make_shared<SocketRun>(control.strand(), std::shared_ptr<WsSocket>(std::move(opened)));
    auto [queue, producer] = OutgoingQueue::create(control.strand());
    auto signal = std::make_shared<ShutdownSignal>();

    Connection entry{producer.clone(), control.stop_flag(), ShutdownSignal::Sender(signal),
                     p.table->next_registration()};
    const std::uint64_t registration = entry.registration;
    const bool registered =
        p.table->register_entry(p.id, control, std::move(entry), [&] { emit_status(*p.sink, p.id, "connected"); });
    if (!registered) {
        asio::co_spawn(control.strand(), close_socket(run->socket), asio::detached);
        co_return false;
    }
    log()->info("Conexión {} abierta", p.id);

    run->own_producer = std::move(producer);
    signal->on_trigger([weak = std::weak_ptr<SocketRun>(run), strand = control.strand()] {
        asio::post(strand, [weak] {
            if (auto r = weak.lock()) r->end_loop();
        });
    });
    asio::co_spawn(control.strand(), writer_task(p.id, run, queue, p.table, registration), asio::detached);
    asio::co_spawn(control.strand(), read_loop(p.id, run, p.sink, std::move(backlog)), asio::detached);
    asio::co_spawn(control.strand(), keep_alive_loop(run, p.timings.keep_alive_period), asio::detached);

    while (!run->ended) {
        run->loop_done.expires_at(asio::steady_timer::time_point::max());
        co_await run->loop_done.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    emit_status(*p.sink, p.id, "disconnected");
    // The writer is not cancelled: dropping our producer lets the queue close
    // once the entry's producer is gone too.
    run->own_producer.reset();
    co_return true;
}

asio::awaitable<void> connection_task(ConnectionTaskParams p) {
    TaskControl& control = *p.control;
    ConnectionTable& table = *p.table;
    std::size_t attempt = 0;
    // One backlog for the task's whole life: events of an ended socket that
    // the page has not taken yet still count against the next one.
    auto backlog = std::make_shared<Backlog>(kPageBacklogBytes);
    try {
        for (;;) {
            // A task stopped while pausing or connecting ends without another
            // event: these emissions are checked against the flag under the
            // table lock, the same lock under which a stop request sets it.
            if (!table.emit_unless_stopped(control, [&] { emit_status(*p.sink, p.id, "connecting"); })) break;

            OpenOutcome opened =
                co_await open_ws_socket(p.url, SocketLimits{p.timings.silence_limit}, p.proxy, control.canceller());
            if (!opened.socket) {
                log()->info("Conexión {} fallida: {}", p.id, opened.error);
                if (!table.emit_unless_stopped(control, [&] { emit_status(*p.sink, p.id, "error", opened.error); }))
                    break;
            } else {
                if (!co_await run_open_socket(p, std::move(opened.socket), backlog)) break;
                attempt = 0;
            }

            // Check point.
            if (control.stop_requested()) break;

            const BackoffStep step = backoff_step(p.timings, attempt);
            attempt = step.next_index;
            if (!table.emit_unless_stopped(
                    control, [&] { emit_status(*p.sink, p.id, "reconnecting", retry_message(step.delay)); }))
                break;
            // A stop request cancels this wait; the next turn then ends the task.
            control.pause_timer().expires_after(step.delay);
            co_await control.pause_timer().async_wait(asio::as_tuple(asio::use_awaitable));
        }
    } catch (const std::exception& e) {
        log()->error("La tarea de conexión {} terminó con un error: {}", p.id, e.what());
    }
    log()->debug("Tarea de conexión {} terminada", p.id);
    table.task_ended(p.id, p.control.get());
}

}  // namespace

void emit_status(EventSink& sink, const std::string& id, std::string_view status, std::optional<std::string> message) {
    try {
        sink.emit(kEventWsStatus, to_json(WsStatusEvent{id, std::string(status), std::move(message)}));
    } catch (...) {
        // Emission failures are ignored.
    }
}

BackoffStep backoff_step(const Timings& timings, std::size_t index) {
    const std::size_t last = timings.backoff.size() - 1;
    return {timings.backoff[std::min(index, last)], std::min(index + 1, last)};
}

std::string retry_message(std::chrono::milliseconds delay) {
    const auto ms = delay.count();
    if (ms % 1000 == 0) return fmt::format("Reintentando en {}s", ms / 1000);
    std::string fraction = fmt::format("{:03}", ms % 1000);
    while (fraction.back() == '0') fraction.pop_back();
    return fmt::format("Reintentando en {}.{}s", ms / 1000, fraction);
}

void start_connection_task(ConnectionTaskParams params) {
    auto strand = params.control->strand();
    asio::co_spawn(strand, connection_task(std::move(params)), asio::detached);
}

}  // namespace velmora
