#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bridge/event_sink.h"
#include "history/history_store.h"
#include "history/history_types.h"

namespace velmora::history {

inline constexpr std::string_view kHistoryNoticeEvent = "history-notice";

// Payload of "history-notice": `kind` "pruned", "stopped" or "moved_aside",
// the stop `reason` and the `file` moved aside (or null), the lines pruned
// and the `room` ("ip:port") and `room_name` they were pruned from (or null).
nlohmann::ordered_json history_notice(std::string_view kind, nlohmann::ordered_json reason, nlohmann::ordered_json file,
                                      std::uint64_t lines, nlohmann::ordered_json room = nullptr,
                                      nlohmann::ordered_json room_name = nullptr);

// The answer of one call: a value, or an error text for the person.
template <class T>
struct Outcome {
    T value{};
    std::optional<std::string> error;
};
template <class T>
using Reply = std::function<void(Outcome<T>)>;

struct Nothing {};

// Bounds and test hooks; the defaults are the program's.
struct HistoryLimits {
    std::uint64_t cap_bytes = 2ull << 30;  // 2 GiB of lines, then the oldest go
    std::chrono::milliseconds prune_period{24 * 60 * 60 * 1000};
    std::size_t max_waiting_lines = 200'000;    // handed in but not yet written
    std::size_t max_waiting_bytes = 64u << 20;  // handed in still unread (append_unread)
    std::optional<std::int64_t> max_pages;      // stands for a full disk in tests
    bool read_only = false;                     // stands for a read-only disk in tests
    // A room that lost lines to the cap is told at most once in this time;
    // the lines lost meanwhile are counted into its next notice.
    std::chrono::milliseconds pruned_notice_quiet{10 * 60 * 1000};
};

// What the history is doing, as the settings card shows it.
enum class HistoryState { Unset, Off, Ready, Stopped };
const char* state_name(HistoryState state);

struct HistoryStatus {
    HistoryState state = HistoryState::Unset;
    std::string reason;  // why it stopped: "full", "readonly", "io", "corrupt", "newer", "other"
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
};

// Keeps the chat history in one SQLite file. All writes run on one writer
// thread: lines handed in while it is busy are written together in one
// transaction. Reads run on a reader thread of their own (WAL lets them go
// on beside a write). Every answer arrives through its callback, on one of
// those threads. Notices for the person leave as "history-notice" events.
class HistoryService {
public:
    HistoryService(std::filesystem::path file, EventSinkPtr sink, HistoryLimits limits = {});
    ~HistoryService();  // writes what was handed in, then stops both threads
    HistoryService(const HistoryService&) = delete;
    HistoryService& operator=(const HistoryService&) = delete;

    // Whether lines are kept and for how long (0 days: for ever). The first
    // call opens the file (moving a damaged one aside) and prunes; pruning
    // then runs again every prune period. Answers the status.
    void configure(bool enabled, int retention_days, Reply<HistoryStatus> reply);
    void append(std::vector<NewLine> lines, Reply<Nothing> reply);
    // Lines still to be read (from a bridge call's text): `read` runs on the
    // writer thread, just before they are written, so a large batch costs the
    // caller's thread nothing. `bytes` (the text's size) bounds what may wait.
    // A batch `read` refuses is answered with its error (before any refusal
    // of the history's own); nothing of it is kept.
    using LineReader = std::function<Outcome<std::vector<NewLine>>()>;
    void append_unread(LineReader read, std::size_t bytes, Reply<Nothing> reply);
    void read_before(std::string room, std::string peer, std::optional<std::int64_t> before, std::size_t limit,
                     Reply<LinePage> reply);
    void read_after(std::string room, std::string peer, std::int64_t after, std::size_t limit, Reply<LinePage> reply);
    void search(std::string typed, std::optional<std::string> room, std::optional<std::int64_t> before,
                std::size_t limit, Reply<SearchPage> reply);
    // Writes the text to `path` (through a temporary file beside it, so a
    // failed export leaves an existing file as it was); answers the line count.
    void export_to(std::string room, std::string peer, std::filesystem::path path, Reply<std::uint64_t> reply);
    void clear(std::optional<std::string> room, Reply<Nothing> reply);
    void status(Reply<HistoryStatus> reply);

    const std::filesystem::path& file() const { return file_; }

private:
    using Job = std::function<void()>;
    struct AppendJob {
        std::vector<NewLine> lines;
        Reply<Nothing> reply;
        LineReader read;  // set: the lines are still to be read
        std::size_t bytes = 0;
    };
    using WriterJob = std::variant<AppendJob, Job>;

    class ReaderThread;

    void post_write(WriterJob job);
    void post_read(Job job);
    // Runs `body` on the reader's connection (an empty answer while no file
    // is open); a failure is answered with `failure` and SQLite's text.
    template <class T, class Body>
    void read_job(Reply<T> reply, const char* failure, Body body) {
        post_read([this, reply = std::move(reply), failure, body = std::move(body)]() mutable {
            try {
                Outcome<T> outcome;
                if (auto* store = reader_store()) outcome.value = body(*store);
                reply(std::move(outcome));
            } catch (const std::exception& e) {
                Outcome<T> outcome;
                outcome.error = std::string(failure) + e.what();
                reply(std::move(outcome));
            }
        });
    }
    HistoryStore* reader_store();
    void writer_loop();
    void write_appends(std::vector<AppendJob>& appends);
    // Reads an unread batch's lines (true), or answers why it cannot be kept (false).
    bool read_lines(AppendJob& job);
    void open_writer();
    void prune_now();
    void stop(FailureKind kind, const std::string& detail);
    // One "history-notice": kind "pruned" (lines), "stopped" (reason) or "moved_aside" (file).
    void notice(std::string_view kind, nlohmann::ordered_json reason, nlohmann::ordered_json file, std::uint64_t lines);
    // One "pruned" notice per room that lost lines (within the quiet time).
    void pruned_notices(const PruneResult& pruned);
    HistoryStatus current_status();
    std::optional<std::string> refusal_for_append() const;

    const std::filesystem::path file_;
    const EventSinkPtr sink_;
    const HistoryLimits limits_;

    // Writer thread state (touched only by the writer thread).
    std::unique_ptr<HistoryStore> writer_store_;
    bool enabled_ = false;
    int retention_days_ = 365;
    HistoryState state_ = HistoryState::Unset;
    std::string stop_reason_;
    std::chrono::steady_clock::time_point next_prune_ = std::chrono::steady_clock::time_point::max();
    struct RoomPruned {
        std::chrono::steady_clock::time_point told;
        std::uint64_t untold = 0;
    };
    std::unordered_map<std::string, RoomPruned> rooms_pruned_;

    // The writer's queue.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WriterJob> jobs_;
    std::size_t waiting_lines_ = 0;
    std::size_t waiting_bytes_ = 0;
    bool writing_ = false;  // the writer is working through taken jobs
    bool stopping_ = false;
    // What an append must be refused for, readable on any thread.
    std::optional<std::string> refusal_;

    // Bumped each time the writer opens a file, so the reader opens it too.
    std::atomic<std::uint64_t> generation_{0};
    std::unique_ptr<ReaderThread> reader_;
    std::thread writer_;
};

// The name a damaged file is moved to: "<file>.damaged-<UTC time>".
std::filesystem::path damaged_name(const std::filesystem::path& file, std::chrono::system_clock::time_point when);

}  // namespace velmora::history
