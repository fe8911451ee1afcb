#include "history/history_service.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

#include "bridge/host_texts.h"
#include "bridge/logging.h"
#include "history/private_files.h"

namespace velmora::history {

namespace {

spdlog::logger* logger() {
    // Both threads may log first; a static local is initialised once even then, and it keeps the
    // logger alive behind the raw pointer returned.
    static const auto named = named_logger("app_lib::history");
    return named.get();
}

std::string reason_name(FailureKind kind) {
    switch (kind) {
        case FailureKind::Full:
            return "full";
        case FailureKind::ReadOnly:
            return "readonly";
        case FailureKind::Io:
            return "io";
        case FailureKind::Corrupt:
            return "corrupt";
        case FailureKind::Newer:
            return "newer";
        case FailureKind::Other:
            return "other";
    }
    return "other";
}

std::string reason_text(const std::string& reason) {
    if (reason == "full") return std::string(host_text(HostText::DiskFull));
    if (reason == "readonly") return std::string(host_text(HostText::DiskReadOnly));
    if (reason == "io") return std::string(host_text(HostText::DiskNotAnswering));
    if (reason == "corrupt") return std::string(host_text(HostText::FileDamaged));
    if (reason == "newer") return std::string(host_text(HostText::WrittenByNewer));
    return std::string(host_text(HostText::InternalError));
}

template <class T>
Outcome<T> failed(const std::string& text) {
    Outcome<T> outcome;
    outcome.error = text;
    return outcome;
}

template <class T>
Outcome<T> done(T value) {
    Outcome<T> outcome;
    outcome.value = std::move(value);
    return outcome;
}

void remove_quietly(const std::filesystem::path& path) {
    // With an error code, remove reports a failure there instead of throwing, so cleaning up
    // cannot replace the error being handled.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::filesystem::path with_suffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

// Keeping the history is background work: in a flood its indexing takes a
// quarter of a core, which must not come out of the page and the window that
// show the room. On Linux a thread's nice value is its own. Batches that
// wait meanwhile are bounded (the page keeps at most 20,000 lines, and sends
// the next batch only once the last one is written).
constexpr int kWriterNice = 10;

// Named, so a per-thread CPU profile (top -H, /proc/<pid>/task) tells them apart.
void name_this_thread(const char* name) { ::pthread_setname_np(::pthread_self(), name); }

void lower_this_thread_priority() {
    // Failure is only logged: the writer works the same at normal priority.
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWriterNice) != 0)
        logger()->debug("no se pudo bajar la prioridad del historial: {}", std::strerror(errno));
}

// After a burst of batches the heap keeps the memory they took; once the
// writer has had nothing to do for this long, it is given back.
constexpr auto kTrimAfterIdle = std::chrono::seconds(2);

}  // namespace

const char* state_name(HistoryState state) {
    switch (state) {
        case HistoryState::Unset:
            return "unset";
        case HistoryState::Off:
            return "off";
        case HistoryState::Ready:
            return "ready";
        case HistoryState::Stopped:
            return "stopped";
    }
    return "unset";
}

std::filesystem::path damaged_name(const std::filesystem::path& file, std::chrono::system_clock::time_point when) {
    // The stamp is in UTC and to the second, so the name does not depend on the local time zone.
    // Its 16 characters fit the buffer with room to spare.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    auto name = file;
    name += std::string(".damaged-") + stamp;
    return name;
}

// Runs read jobs one at a time on its own connection, opened read-only and
// again whenever the writer has opened a new file.
class HistoryService::ReaderThread {
public:
    ReaderThread(const HistoryService& service) : service_(service), thread_([this] { loop(); }) {}
    ~ReaderThread() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // Joining waits for the jobs still queued, because the loop leaves only once its queue is
        // empty.
        thread_.join();
    }

    void post(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    // The reading connection, or null while no file is open.
    HistoryStore* store() {
        // The writer raises this number each time it has opened a file, and 0 means it has not
        // opened one yet. A difference from opened_ means this connection may belong to a file
        // since moved away.
        const auto generation = service_.generation_.load();
        if (generation == 0) return nullptr;
        if (generation != opened_) {
            store_.reset();
            StoreOptions options;
            options.file = service_.file_;
            options.read_only = true;
            store_ = HistoryStore::open(options);
            // Recorded after the open succeeds: if open throws, the numbers still differ and the
            // next job tries again.
            opened_ = generation;
        }
        return store_.get();
    }

private:
    void loop() {
        name_this_thread("history-read");
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                // Woken with an empty queue means stopping; with jobs left, they are run first so
                // that their replies are still given.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Run without the lock, so a long search or export does not hold up post.
            job();
        }
    }

    const HistoryService& service_;
    std::unique_ptr<HistoryStore> store_;
    std::uint64_t opened_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    // Declared last because the thread starts in the constructor and uses the members above, which
    // must exist by then.
    std::thread thread_;
};

HistoryService::HistoryService(std::filesystem::path file, EventSinkPtr sink, HistoryLimits limits)
    : file_(std::move(file)), sink_(std::move(sink)), limits_(limits) {
    // The reader comes before the writer, whose jobs may post to it as soon as they run.
    reader_ = std::make_unique<ReaderThread>(*this);
    writer_ = std::thread([this] { writer_loop(); });
}

HistoryService::~HistoryService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The writer ends first: the jobs it drains can still hand reads to the reader. Destroying the
    // reader then drains those, while the service's other members still exist.
    writer_.join();
    reader_.reset();
}

void HistoryService::post_write(WriterJob job) {
    {
        std::lock_guard lock(mutex_);
        // Counted under the same lock as the push, so the writer cannot subtract a batch before it
        // was added. A batch not yet read has no lines here and counts by its bytes.
        if (auto* append = std::get_if<AppendJob>(&job)) {
            waiting_lines_ += append->lines.size();
            waiting_bytes_ += append->bytes;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

// A read sees every line handed in before it, and the file opened by a
// configure that came first: while the writer has work, the read waits in
// its queue behind that work; when it is idle, everything before is written.
void HistoryService::post_read(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (writing_ || !jobs_.empty()) {
            // The queued job only passes the read on; the read itself runs on the reader thread
            // and does not hold up later writes.
            jobs_.emplace_back(std::in_place_type<Job>,
                               [this, job = std::move(job)]() mutable { reader_->post(std::move(job)); });
            wake_.notify_all();
            return;
        }
    }
    reader_->post(std::move(job));
}

void HistoryService::writer_loop() {
    name_this_thread("history-write");
    lower_this_thread_priority();
    auto trim_at = std::chrono::steady_clock::time_point::max();
    for (;;) {
        std::deque<WriterJob> jobs;
        bool prune_due = false;
        {
            std::unique_lock lock(mutex_);
            // Wakes for work, for stopping, or at the earlier of the next prune and the heap trim.
            // A timeout returns with the queue possibly empty, which the code below allows for.
            wake_.wait_until(lock, std::min(next_prune_, trim_at), [&] { return stopping_ || !jobs_.empty(); });
            // Stopping takes effect only with an empty queue, so batches already accepted are
            // still handled.
            if (stopping_ && jobs_.empty()) break;
            jobs.swap(jobs_);
            const auto now = std::chrono::steady_clock::now();
            prune_due = now >= next_prune_;
            if (jobs.empty() && now >= trim_at) {
                // No further trim is due until some work sets a new time; otherwise an idle writer
                // would wake at once again and again. A prune due at the same moment is picked up
                // on the next pass.
                trim_at = std::chrono::steady_clock::time_point::max();
                lock.unlock();
                ::malloc_trim(0);
                continue;
            }
            // Set under the lock that emptied the queue. In between, post_read would see no work
            // and let a read overtake the jobs just taken.
            writing_ = true;
        }
        // Appends that follow each other are written in one transaction.
        std::vector<AppendJob> appends;
        for (auto& job : jobs) {
            if (auto* append = std::get_if<AppendJob>(&job)) {
                // A batch that cannot be read has already been answered and is left out.
                if (read_lines(*append)) appends.push_back(std::move(*append));
                continue;
            }
            // Earlier appends are written before any other job, so a clear removes them and a
            // configure applies after them. For append, append, clear, append this makes two
            // writes, with the clear between them.
            write_appends(appends);
            std::get<Job>(job)();
        }
        write_appends(appends);
        if (prune_due) prune_now();
        trim_at = std::chrono::steady_clock::now() + kTrimAfterIdle;
        std::lock_guard lock(mutex_);
        writing_ = false;
    }
    writer_store_.reset();
}

std::optional<std::string> HistoryService::refusal_for_append() const {
    if (state_ == HistoryState::Stopped)
        return fill_marks(host_text(HostText::HistoryStopped), {{"reason", reason_text(stop_reason_)}});
    if (!enabled_ || !writer_store_) return std::string(host_text(HostText::HistoryOff));
    return std::nullopt;
}

bool HistoryService::read_lines(AppendJob& job) {
    if (!job.read) return true;
    // Taking the reader out of the job destroys it after this statement, so whatever it captured
    // is freed before the lines are written.
    auto outcome = std::exchange(job.read, nullptr)();
    {
        std::lock_guard lock(mutex_);
        // The batch moves from the byte count to the line count: one posted as 5,000 bytes that
        // yields 40 lines takes 5,000 off one and adds 40 to the other. On an error just the bytes
        // are taken off, as no lines will follow.
        waiting_bytes_ -= job.bytes;
        if (!outcome.error) waiting_lines_ += outcome.value.size();
    }
    if (outcome.error) {
        job.reply(failed<Nothing>(*outcome.error));
        return false;
    }
    job.lines = std::move(outcome.value);
    return true;
}

void HistoryService::write_appends(std::vector<AppendJob>& appends) {
    if (appends.empty()) return;
    std::size_t count = 0;
    for (auto& a : appends) count += a.lines.size();
    {
        std::lock_guard lock(mutex_);
        waiting_lines_ -= count;
    }
    auto refusal = refusal_for_append();
    if (!refusal) {
        std::vector<NewLine> batch;
        batch.reserve(count);
        for (auto& a : appends)
            for (auto& line : a.lines) batch.push_back(std::move(line));
        try {
            writer_store_->append(batch);
            pruned_notices(writer_store_->prune_to_size(limits_.cap_bytes));
        } catch (const StoreFailure& e) {
            stop(e.kind(), e.what());
            refusal = refusal_for_append();
        } catch (const std::exception& e) {
            stop(FailureKind::Other, e.what());
            refusal = refusal_for_append();
        }
    }
    for (auto& a : appends) a.reply(refusal ? failed<Nothing>(*refusal) : done(Nothing{}));
    appends.clear();
}

void HistoryService::stop(FailureKind kind, const std::string& detail) {
    // The first failure decides the reason, and the page gets one notice for it.
    if (state_ == HistoryState::Stopped) return;
    state_ = HistoryState::Stopped;
    stop_reason_ = reason_name(kind);
    // Closes only the writing connection. The generation stays as it was, so the reader can go on
    // using the one it has.
    writer_store_.reset();
    logger()->warn("historial detenido ({}): {}", stop_reason_, detail);
    notice("stopped", stop_reason_, nullptr, 0);
}

nlohmann::ordered_json history_notice(std::string_view kind, nlohmann::ordered_json reason, nlohmann::ordered_json file,
                                      std::uint64_t lines, nlohmann::ordered_json room,
                                      nlohmann::ordered_json room_name) {
    nlohmann::ordered_json payload;
    payload["kind"] = kind;
    payload["reason"] = std::move(reason);
    payload["file"] = std::move(file);
    payload["lines"] = lines;
    payload["room"] = std::move(room);
    payload["room_name"] = std::move(room_name);
    return payload;
}

void HistoryService::pruned_notices(const PruneResult& pruned) {
    const auto now = std::chrono::steady_clock::now();
    for (const auto& room : pruned.rooms) {
        auto [it, first] = rooms_pruned_.try_emplace(room.room);
        it->second.untold += room.lines;
        if (!first && now - it->second.told < limits_.pruned_notice_quiet) continue;
        it->second.told = now;
        if (sink_)
            sink_->emit(kHistoryNoticeEvent,
                        history_notice("pruned", nullptr, nullptr, it->second.untold, room.room, room.room_name));
        it->second.untold = 0;
    }
}

void HistoryService::notice(std::string_view kind, nlohmann::ordered_json reason, nlohmann::ordered_json file,
                            std::uint64_t lines) {
    if (sink_) sink_->emit(kHistoryNoticeEvent, history_notice(kind, std::move(reason), std::move(file), lines));
}

void HistoryService::open_writer() {
    StoreOptions options;
    options.file = file_;
    options.read_only = limits_.read_only;
    options.max_pages = limits_.max_pages;
    if (!options.read_only) {
        try {
            make_private_folder(file_.parent_path());
        } catch (const std::filesystem::filesystem_error& e) {
            throw StoreFailure(FailureKind::ReadOnly, e.what());
        }
    }
    std::string damage;
    try {
        writer_store_ = HistoryStore::open(options);
        damage = writer_store_->check();
        if (damage.empty() && !options.read_only) {
            // The lines are sound but searches would fail on the index: it is
            // only derived from them, so it is built again and the lines stay.
            if (auto index = writer_store_->check_search_index(); !index.empty()) {
                logger()->warn("índice de búsqueda del historial dañado, se reconstruye: {}", index);
                writer_store_->rebuild_search_index();
                damage = writer_store_->check_search_index();
            }
        }
    } catch (const StoreFailure& e) {
        if (e.kind() != FailureKind::Corrupt) throw;
        damage = e.what();
    }
    if (damage.empty()) return;
    // A damaged file is kept under another name (with its journal) and a new
    // one begun; the person is told where the old one went.
    writer_store_.reset();
    const auto aside = damaged_name(file_, std::chrono::system_clock::now());
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) throw StoreFailure(FailureKind::Io, "cannot move the damaged history aside: " + error.message());
    std::filesystem::rename(with_suffix(file_, "-wal"), with_suffix(aside, "-wal"), error);
    remove_quietly(with_suffix(file_, "-shm"));
    // A file from before the history was made private keeps what it holds to its owner too.
    tighten_if_present(aside);
    tighten_if_present(with_suffix(aside, "-wal"));
    writer_store_ = HistoryStore::open(options);
    logger()->warn("historial dañado apartado en {}: {}", aside.string(), damage);
    notice("moved_aside", nullptr, aside.filename().string(), 0);
}

void HistoryService::prune_now() {
    next_prune_ = std::chrono::steady_clock::now() + limits_.prune_period;
    if (!writer_store_ || limits_.read_only) return;
    try {
        if (retention_days_ > 0) {
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            writer_store_->prune_older_than(now - std::int64_t{retention_days_} * 24 * 60 * 60 * 1000);
        }
        pruned_notices(writer_store_->prune_to_size(limits_.cap_bytes));
    } catch (const StoreFailure& e) {
        stop(e.kind(), e.what());
    }
}

HistoryStatus HistoryService::current_status() {
    HistoryStatus status;
    status.state = state_;
    status.reason = stop_reason_;
    return status;
}

void HistoryService::configure(bool enabled, int retention_days, Reply<HistoryStatus> reply) {
    post_write(Job([this, enabled, retention_days, reply = std::move(reply)] {
        enabled_ = enabled;
        retention_days_ = retention_days;
        // Turning it on again retries a history that had stopped.
        if (enabled && state_ == HistoryState::Stopped) state_ = HistoryState::Unset;
        // A file from before is opened even with the history off, so it can still be read, cleared
        // and pruned. Off and without a file, none is created.
        if (!writer_store_ && state_ != HistoryState::Stopped && (enabled || std::filesystem::exists(file_))) {
            try {
                open_writer();
                // Raised only after the open succeeded, so the reader does not try a file that is
                // not ready.
                generation_.fetch_add(1);
            } catch (const StoreFailure& e) {
                stop(e.kind(), e.what());
            } catch (const std::exception& e) {
                stop(FailureKind::Other, e.what());
            }
        }
        // Tested again because opening may have just stopped the history, and that state must
        // survive.
        if (state_ != HistoryState::Stopped) {
            state_ = enabled ? HistoryState::Ready : HistoryState::Off;
            // Applies the new retention at once. Pruning can stop the history too, so the status
            // is taken after it.
            prune_now();
        }
        reply(done(current_status()));
    }));
}

void HistoryService::append(std::vector<NewLine> lines, Reply<Nothing> reply) {
    {
        std::lock_guard lock(mutex_);
        // A batch is taken whole or not at all: with a limit of 100 and 90 lines waiting, 10 more
        // fit and 11 are refused.
        if (waiting_lines_ + lines.size() > limits_.max_waiting_lines) {
            // The disk is slower than the rooms: drop this batch, keep going.
            reply(failed<Nothing>("El historial va con retraso"));
            return;
        }
    }
    post_write(AppendJob{std::move(lines), std::move(reply), nullptr, 0});
}

void HistoryService::append_unread(LineReader read, std::size_t bytes, Reply<Nothing> reply) {
    {
        std::lock_guard lock(mutex_);
        // The number of lines is unknown until the writer reads them, so new text is refused once
        // the line limit is reached, and otherwise measured by its bytes.
        if (waiting_lines_ >= limits_.max_waiting_lines || waiting_bytes_ + bytes > limits_.max_waiting_bytes) {
            reply(failed<Nothing>("El historial va con retraso"));
            return;
        }
    }
    post_write(AppendJob{{}, std::move(reply), std::move(read), bytes});
}

void HistoryService::read_before(std::string room, std::string peer, std::optional<std::int64_t> before,
                                 std::size_t limit, Reply<LinePage> reply) {
    read_job<LinePage>(std::move(reply), "No se pudo leer el historial: ",
                       [room = std::move(room), peer = std::move(peer), before, limit](HistoryStore& s) {
                           return s.read_before(room, peer, before, limit);
                       });
}

void HistoryService::read_after(std::string room, std::string peer, std::int64_t after, std::size_t limit,
                                Reply<LinePage> reply) {
    read_job<LinePage>(std::move(reply), "No se pudo leer el historial: ",
                       [room = std::move(room), peer = std::move(peer), after, limit](HistoryStore& s) {
                           return s.read_after(room, peer, after, limit);
                       });
}

void HistoryService::search(std::string typed, std::optional<std::string> room, std::optional<std::int64_t> before,
                            std::size_t limit, Reply<SearchPage> reply) {
    read_job<SearchPage>(std::move(reply), "No se pudo buscar en el historial: ",
                         [typed = std::move(typed), room = std::move(room), before, limit](HistoryStore& s) {
                             // The view points into the string the lambda owns, which lives
                             // through the call.
                             return s.search(typed, room ? std::optional<std::string_view>(*room) : std::nullopt,
                                             before, limit);
                         });
}

// For jobs on the reader thread only: the connection and its generation are kept there without a
// lock.
HistoryStore* HistoryService::reader_store() { return reader_->store(); }

void HistoryService::export_to(std::string room, std::string peer, std::filesystem::path path,
                               Reply<std::uint64_t> reply) {
    post_read([this, room = std::move(room), peer = std::move(peer), path = std::move(path), reply = std::move(reply)] {
        const auto part = with_suffix(path, ".part");
        try {
            std::uint64_t written = 0;
            {
                // Made 0600 before a byte is written; the rename keeps the mode.
                make_private_file(part);
                std::ofstream out(part, std::ios::binary | std::ios::trunc);
                if (!out) throw std::runtime_error("no se puede crear " + part.string());
                if (auto* store = reader_store()) written = store->export_text(room, peer, out);
                out.flush();
                if (!out) throw std::runtime_error("no se pudo escribir " + part.string());
            }
            std::filesystem::rename(part, path);
            reply(done(written));
        } catch (const std::exception& e) {
            remove_quietly(part);
            reply(failed<std::uint64_t>(std::string("No se pudo exportar el historial: ") + e.what()));
        }
    });
}

void HistoryService::clear(std::optional<std::string> room, Reply<Nothing> reply) {
    post_write(Job([this, room = std::move(room), reply = std::move(reply)] {
        if (!writer_store_) {
            if (state_ == HistoryState::Stopped)
                return reply(failed<Nothing>(
                    fill_marks(host_text(HostText::HistoryStopped), {{"reason", reason_text(stop_reason_)}})));
            return reply(done(Nothing{}));
        }
        try {
            writer_store_->clear(room ? std::optional<std::string_view>(*room) : std::nullopt);
            reply(done(Nothing{}));
        } catch (const StoreFailure& e) {
            stop(e.kind(), e.what());
            reply(failed<Nothing>(std::string("No se pudo borrar el historial: ") + e.what()));
        }
    }));
}

void HistoryService::status(Reply<HistoryStatus> reply) {
    // The state is the writer's; the counts are read beside it.
    post_write(Job([this, reply = std::move(reply)]() mutable {
        // Posted straight to the reader, as this job's turn in the writer's queue already puts it
        // behind earlier writes. The state is copied here, on the thread that owns it.
        reader_->post([this, status = current_status(), reply = std::move(reply)]() mutable {
            try {
                if (auto* store = reader_store()) {
                    const auto stats = store->stats();
                    status.lines = stats.lines;
                    status.bytes = stats.bytes;
                }
            } catch (const std::exception&) {
                // A file that cannot be counted shows as empty; its state says why.
            }
            reply(done(std::move(status)));
        });
    }));
}

}  // namespace velmora::history
