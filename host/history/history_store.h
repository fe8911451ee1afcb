#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "history/history_types.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace velmora::history {

// Why the store could not do what it was asked.
enum class FailureKind {
    Full,      // the disk (or the configured page limit) is full
    ReadOnly,  // the file or the folder cannot be written
    Io,        // the system refused a read or a write
    Corrupt,   // the file is not a sound database
    Newer,     // written by a newer release: left untouched
    Other,
};

class StoreFailure : public std::runtime_error {
public:
    StoreFailure(FailureKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    FailureKind kind() const { return kind_; }

private:
    FailureKind kind_;
};

struct StoreOptions {
    std::filesystem::path file;
    // A reading connection: never creates, migrates or writes.
    bool read_only = false;
    // Upper bound on the file's pages; tests use it to stand for a full disk.
    std::optional<std::int64_t> max_pages;
};

// The kept lines in one SQLite file (WAL journal, schema by numbered steps,
// FTS5 over the text without codes). One object is one connection and is
// used from one thread; every method throws StoreFailure when SQLite fails.
class HistoryStore {
public:
    // Opens the file, creating and migrating it unless read-only.
    static std::unique_ptr<HistoryStore> open(const StoreOptions& options);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // SQLite's quick check of the whole file: empty when sound, else its findings.
    std::string check();
    // The full-text index's own check (the quick check does not read it):
    // empty when sound, else SQLite's finding.
    std::string check_search_index();
    // Builds the full-text index anew from the kept lines, which stay.
    void rebuild_search_index();

    // Keeps the lines in one transaction, in the order given.
    void append(std::span<const NewLine> lines);

    // Lines of a room (empty peer) or a conversation, oldest first: the
    // `limit` before `before` (the newest when absent), or after `after`.
    LinePage read_before(std::string_view room, std::string_view peer, std::optional<std::int64_t> before,
                         std::size_t limit);
    LinePage read_after(std::string_view room, std::string_view peer, std::int64_t after, std::size_t limit);

    // Lines holding every typed word, newest first, older than `before` when
    // given, within one room (its public lines and its conversations) when given.
    SearchPage search(std::string_view typed, std::optional<std::string_view> room, std::optional<std::int64_t> before,
                      std::size_t limit);

    // Writes a room's or conversation's lines as UTF-8 text without codes,
    // one line each, oldest first; returns how many were written.
    std::uint64_t export_text(std::string_view room, std::string_view peer, std::ostream& out);

    // Removes lines older than the cutoff; returns how many.
    std::uint64_t prune_older_than(std::int64_t cutoff_ms);
    // When the lines take more than `cap_bytes`, brings them to about nine
    // tenths of it, the drop worked out from the lines' own sizes and shared
    // fairly (fair_share.h): the rooms over their share lose their oldest
    // lines, a room recording faster than the flood rate first, private
    // conversations last. Once pruned, the next prune waits until the file
    // has grown past the cap again. `now_ms` (tests) places "lately".
    PruneResult prune_to_size(std::uint64_t cap_bytes, std::optional<std::int64_t> now_ms = std::nullopt);

    // Deletes one room's lines (its conversations' too), or every line, and
    // gives the space back to the file system, journal included.
    void clear(std::optional<std::string_view> room);

    StoreStats stats();
    // Bytes that the lines and their indexes take inside the file.
    std::uint64_t used_bytes();

private:
    explicit HistoryStore(std::unique_ptr<SQLite::Database> db, std::filesystem::path file);
    std::optional<std::int64_t> find_channel(std::string_view room, std::string_view peer);
    std::int64_t channel_for(const NewLine& line);
    std::uint64_t delete_channel_through(std::int64_t channel, std::int64_t last_id);
    void merge_search_index(bool all_levels);
    void give_space_back(bool full_vacuum);

    // A statement prepared once per connection, reset when the scope that
    // uses it ends (so no read stays open to hold back a checkpoint).
    class Prepared {
    public:
        explicit Prepared(SQLite::Statement& statement) : statement_(statement) {}
        ~Prepared();
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        SQLite::Statement* operator->() const { return &statement_; }
        SQLite::Statement& operator*() const { return statement_; }

    private:
        SQLite::Statement& statement_;
    };
    Prepared prepared(const std::string& sql);

    std::filesystem::path file_;
    std::unique_ptr<SQLite::Database> db_;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
    std::unordered_map<std::string, std::int64_t> channels_;
    // What the lines took right after the last size prune.
    std::optional<std::uint64_t> settled_bytes_;
};

// The store's failure for an SQLite result code.
FailureKind failure_kind(int sqlite_code);

}  // namespace velmora::history
