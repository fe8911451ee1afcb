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
#include "websocket/await_result.h"
#include "websocket/outgoing_queue.h"
#include "websocket/shutdown_signal.h"
#include "websocket/ws_socket.h"
#include "websocket/ws_url.h"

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
    asio::steady_timer check_wait{strand};    // a link check waiting for any frame
    QueueProducer own_producer;               // the task's producer, for the keep-alive

    bool waiting_for_page = false;  // no read pending on purpose
    bool checking = false;          // a link check is under way
    // Why the task opens again at once once this socket has ended (a desktop
    // signal), if it does.
    std::optional<LinkSignal> reopen_reason;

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
        check_wait.cancel();
        teardown_if_done();
    }

    // Ends the socket at once to open the link again: no close handshake,
    // which a dead link would only hold up. The read that fails with it
    // reports nothing, the loop having ended first.
    void drop_for_reopen(LinkSignal why) {
        if (ended) return;
        reopen_reason = why;
        end_loop();
        socket->abort();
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
    run.waiting_for_page = true;
    while (!run.ended) {
        backlog.arm([weak = std::weak_ptr<SocketRun>(run.shared_from_this()), strand = run.strand] {
            asio::post(strand, [weak] {
                if (auto r = weak.lock()) r->backlog_wait.cancel();
            });
        });
        if (backlog.has_room(bytes)) break;
        run.backlog_wait.expires_at(asio::steady_timer::time_point::max());
        co_await run.backlog_wait.async_wait(kAwaitResult);
    }
    backlog.disarm();
    run.waiting_for_page = false;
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
        co_await run->keep_alive.async_wait(kAwaitResult);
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

// After a network change: a ping, and any frame within the deadline proves
// the link alive. One that answers nothing is dropped and opened again.
asio::awaitable<void> check_link(std::string id, std::shared_ptr<SocketRun> run, EventSinkPtr sink,
                                 std::chrono::milliseconds deadline) {
    struct Done {
        SocketRun& run;
        ~Done() { run.checking = false; }
    } done{*run};
    // While the page is behind no read is pending, so no answer could be
    // seen; frames arrived just now, which is answer enough.
    if (run->waiting_for_page) co_return;
    const std::uint64_t before = run->socket->activity();
    auto failed = co_await run->socket->ping();
    if (run->ended) co_return;
    if (!failed && run->socket->activity() == before) {
        run->check_wait.expires_after(deadline);
        co_await run->check_wait.async_wait(kAwaitResult);
    }
    if (run->ended || run->waiting_for_page || (!failed && run->socket->activity() != before)) co_return;
    log()->info("La conexión {} no respondió tras un cambio de red", id);
    emit_status(*sink, id, "error", std::string(kNoAnswerText));
    run->drop_for_reopen(LinkSignal::network_changed);
}

struct SocketEnd {
    bool registered = false;               // false: stopped before the socket could be registered
    std::optional<LinkSignal> reopen_now;  // a desktop signal ended it: open again without a pause
};

// From a successful handshake to the end of the read loop. Not registered
// when the task was stopped before its socket could be (the socket is then
// closed and nothing is emitted).
asio::awaitable<SocketEnd> run_open_socket(const ConnectionTaskParams& p, std::unique_ptr<WsSocket> opened,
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
        co_return SocketEnd{};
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
    run->socket->on_activity([weak = std::weak_ptr<SocketRun>(run)] {
        if (auto r = weak.lock(); r && r->checking) r->check_wait.cancel();
    });

    {
        const TaskControl::WakeScope wake(control, [&](LinkSignal signal) {
            if (signal == LinkSignal::resumed) return run->drop_for_reopen(signal);
            if (run->checking || run->ended) return;
            run->checking = true;
            asio::co_spawn(control.strand(), check_link(p.id, run, p.sink, p.timings.link_check_deadline),
                           asio::detached);
        });
        while (!run->ended) {
            run->loop_done.expires_at(asio::steady_timer::time_point::max());
            co_await run->loop_done.async_wait(kAwaitResult);
        }
    }
    run->socket->on_activity(nullptr);
    emit_status(*p.sink, p.id, "disconnected");
    // The writer is not cancelled: dropping our producer lets the queue close
    // once the entry's producer is gone too.
    run->own_producer.reset();
    co_return SocketEnd{true, run->reopen_reason};
}

// Where the network must take this task: the proxy when one is set (the
// room's name is never looked up here), else the room.
std::optional<std::pair<std::string, std::uint16_t>> reach_target(const ConnectionTaskParams& p) {
    if ((p.proxy.mode == ProxyMode::socks5 || p.proxy.mode == ProxyMode::http) && !p.proxy.server.host.empty())
        return std::pair{p.proxy.server.host, p.proxy.server.port};
    auto parsed = parse_ws_url(p.url);
    if (const auto* url = std::get_if<WsUrl>(&parsed)) return std::pair{url->host, url->port};
    return std::nullopt;
}

// Asks the network whether the task's target can be reached; true without a
// network watch, for a URL that does not parse, and when a stop cut it short.
asio::awaitable<bool> can_reach(const ConnectionTaskParams& p) {
    if (!p.reach) co_return true;
    const auto target = reach_target(p);
    if (!target) co_return true;
    struct Answer {
        explicit Answer(const Strand& strand) : wait(strand) {}
        asio::steady_timer wait;
        std::optional<bool> reachable;
    };
    auto answer = std::make_shared<Answer>(p.control->strand());
    p.reach->can_reach(target->first, target->second, [answer, strand = p.control->strand()](bool reachable) {
        asio::post(strand, [answer, reachable] {
            answer->reachable = reachable;
            answer->wait.cancel();
        });
    });
    if (!answer->reachable) {
        auto armed = p.control->canceller().arm([answer] { answer->wait.cancel(); });
        answer->wait.expires_at(asio::steady_timer::time_point::max());
        co_await answer->wait.async_wait(kAwaitResult);
    }
    co_return answer->reachable.value_or(true);
}

// The network cannot reach the room: wait, without retrying, until a desktop
// signal says something changed and the network can reach it again. A
// quiet look every last back-off step covers a signal that never came.
// False when the task was stopped meanwhile.
asio::awaitable<bool> wait_for_network(const ConnectionTaskParams& p) {
    TaskControl& control = *p.control;
    while (!control.stop_requested()) {
        {
            const TaskControl::WakeScope wake(control, [&control](LinkSignal) { control.pause_timer().cancel(); });
            control.pause_timer().expires_after(p.timings.backoff.back());
            co_await control.pause_timer().async_wait(kAwaitResult);
        }
        if (control.stop_requested()) break;
        if (co_await can_reach(p)) co_return !control.stop_requested();
    }
    co_return false;
}

// Nothing when the network can reach the room; else says "No network" (once
// per outage) and waits for it: true once it is back, false once stopped.
asio::awaitable<std::optional<bool>> hold_while_unreachable(const ConnectionTaskParams& p, bool& said_no_network) {
    if (co_await can_reach(p)) co_return std::nullopt;
    if (!said_no_network && !p.table->emit_unless_stopped(*p.control, [&] {
            emit_status(*p.sink, p.id, "reconnecting", std::string(kNoNetworkText));
        }))
        co_return false;
    said_no_network = true;
    co_return co_await wait_for_network(p);
}

const char* reopen_text(LinkSignal why) { return why == LinkSignal::resumed ? kResumedText : kNetworkChangedText; }

asio::awaitable<void> connection_task(ConnectionTaskParams p) {
    TaskControl& control = *p.control;
    ConnectionTable& table = *p.table;
    std::size_t attempt = 0;
    // "No network" is said once per outage, not at every look.
    bool said_no_network = false;
    // One backlog for the task's whole life: events of an ended socket that
    // the page has not taken yet still count against the next one.
    auto backlog = std::make_shared<Backlog>(kPageBacklogBytes);
    auto emit = [&](std::string_view status, std::optional<std::string> message = std::nullopt) {
        return table.emit_unless_stopped(control, [&] { emit_status(*p.sink, p.id, status, std::move(message)); });
    };
    try {
        for (;;) {
            // A task stopped while pausing or connecting ends without another
            // event: these emissions are checked against the flag under the
            // table lock, the same lock under which a stop request sets it.
            if (!emit("connecting")) break;

            std::optional<LinkSignal> reopen_now;
            control.canceller().begin_attempt();
            OpenOutcome opened;
            {
                // An attempt begun before a sleep may wait on a link that is
                // gone: it starts again.
                const TaskControl::WakeScope wake(control, [&](LinkSignal signal) {
                    if (signal != LinkSignal::resumed) return;
                    reopen_now = signal;
                    control.canceller().interrupt();
                });
                opened =
                    co_await open_ws_socket(p.url, SocketLimits{p.timings.silence_limit}, p.proxy, control.canceller());
            }
            if (!opened.socket) {
                if (control.stop_requested()) break;
                if (!reopen_now) {
                    log()->info("Conexión {} fallida: {}", p.id, opened.error);
                    if (auto held = co_await hold_while_unreachable(p, said_no_network)) {
                        if (!*held) break;
                        continue;
                    }
                    if (!emit("error", opened.error)) break;
                    said_no_network = false;
                }
            } else {
                const SocketEnd end = co_await run_open_socket(p, std::move(opened.socket), backlog);
                if (!end.registered) break;
                attempt = 0;
                said_no_network = false;
                reopen_now = end.reopen_now;
            }

            // Check point.
            if (control.stop_requested()) break;

            if (reopen_now) {
                if (!emit("reconnecting", std::string(reopen_text(*reopen_now)))) break;
                continue;
            }
            if (auto held = co_await hold_while_unreachable(p, said_no_network)) {
                if (!*held) break;
                continue;
            }

            const BackoffStep step = backoff_step(p.timings, attempt);
            attempt = step.next_index;
            if (!emit("reconnecting", retry_message(step.delay))) break;
            // A stop request cancels this wait; the next turn then ends the
            // task. A desktop signal cuts it short too: after a sleep or a
            // network change the room is worth trying at once.
            const TaskControl::WakeScope wake(control, [&control](LinkSignal) { control.pause_timer().cancel(); });
            control.pause_timer().expires_after(step.delay);
            co_await control.pause_timer().async_wait(kAwaitResult);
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
