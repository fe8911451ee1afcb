#include "history/history_store.h"

#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <ostream>
#include <system_error>

#include "bridge/host_texts.h"
#include "history/fair_share.h"
#include "history/history_schema.h"
#include "history/private_files.h"
#include "history/search_text.h"

namespace velmora::history {

namespace {

// Large deletions run in steps of this many lines, each its own transaction,
// so the journal stays small and a kill between steps loses nothing.
constexpr std::int64_t kDeleteStep = 5'000;
constexpr std::size_t kExportStep = 1'000;
// A line's own size as the size cap counts it: its texts and names, plus
// about what its row and index entries take besides.
constexpr const char* kLineSize =
    "length(CAST(l.text AS BLOB)) + length(CAST(l.plain AS BLOB)) + length(CAST(l.sender AS BLOB)) + "
    "length(CAST(l.room_name AS BLOB)) + 40";
// A room that kept more than this many lines in the last minute (10 a
// second, beyond any conversation people type) is flooding.
constexpr std::int64_t kFloodWindowMs = 60'000;
constexpr std::int64_t kFloodLines = 600;
// A reader waits this long for a writer's checkpoint before it gives up.
constexpr int kBusyTimeoutMs = 5'000;
// The journal is cut back to this size after each checkpoint.
constexpr std::int64_t kJournalSizeLimit = 64ll << 20;

[[noreturn]] void rethrow(const SQLite::Exception& e) { throw StoreFailure(failure_kind(e.getErrorCode()), e.what()); }

// Runs `body`, turning SQLite's exceptions into the store's failures.
template <class Body>
auto guarded(Body&& body) -> decltype(body()) {
    // Only SQLite's own exceptions are translated. A StoreFailure thrown inside `body`, as in
    // `open` or by a nested guarded call such as `used_bytes`, passes through with its kind
    // intact.
    try {
        return body();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

// The zero byte keeps the two names apart: room "ab" with peer "c" and room "a" with peer "bc"
// would otherwise share one key.
std::string channel_key(std::string_view room, std::string_view peer) {
    std::string key(room);
    key += '\0';
    key += peer;
    return key;
}

// A kind this program does not know reads as Public, so one odd row does not fail a whole page.
LineKind read_kind(const SQLite::Column& column) {
    return kind_from_name(column.getString()).value_or(LineKind::Public);
}

// A file that is missing or cannot be examined counts as 0 instead of throwing; the "-wal" file
// need not exist.
std::uint64_t file_size_or_zero(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::string local_time_text(std::int64_t time_ms) {
    // Whole seconds only: 1,999 ms becomes second 1. The result is in the machine's time zone, and
    // localtime_r fills our own `parts`, so threads do not overwrite each other's result.
    std::time_t seconds = static_cast<std::time_t>(time_ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Columns of a line as the reading queries select them, from `first` on:
// id, room_name, kind, sender, outgoing, text, time.
StoredLine read_line(const SQLite::Statement& row, std::string_view room, std::string_view peer) {
    StoredLine line;
    // Columns are taken by position, so every query that ends up here must select these seven
    // first and in this order. Room and peer are passed in because the paging queries do not
    // select them.
    line.id = row.getColumn(0).getInt64();
    line.room = room;
    line.peer = peer;
    line.room_name = row.getColumn(1).getString();
    line.kind = read_kind(row.getColumn(2));
    line.sender = row.getColumn(3).getString();
    line.outgoing = row.getColumn(4).getInt() != 0;
    line.text = row.getColumn(5).getString();
    line.time_ms = row.getColumn(6).getInt64();
    return line;
}

// `search` spells out the same seven columns itself and puts its own after them; a change here has
// to be made there and in `read_line` too.
constexpr const char* kLineColumns = "l.id, l.room_name, l.kind, l.sender, l.outgoing, l.text, l.time";

}  // namespace

// These names are stored in the `kind` column. Renaming one would make the rows already written
// read back as Public.
const char* kind_name(LineKind kind) {
    switch (kind) {
        case LineKind::Public:
            return "public";
        case LineKind::Emote:
            return "emote";
        case LineKind::Private:
            return "private";
    }
    return "public";
}

// Compares against `kind_name`, so both directions share one set of names. A new kind must also be
// added to this list, or its rows are not recognised.
std::optional<LineKind> kind_from_name(std::string_view name) {
    for (auto kind : {LineKind::Public, LineKind::Emote, LineKind::Private})
        if (name == kind_name(kind)) return kind;
    return std::nullopt;
}

FailureKind failure_kind(int sqlite_code) {
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778, and 778
    // & 0xFF is 10, SQLITE_IOERR. A lock that outlasts the busy timeout ends up as Other.
    switch (sqlite_code & 0xFF) {
        case SQLITE_FULL:
            return FailureKind::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return FailureKind::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            return FailureKind::Io;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return FailureKind::Corrupt;
        default:
            return FailureKind::Other;
    }
}

HistoryStore::HistoryStore(std::unique_ptr<SQLite::Database> db, std::filesystem::path file)
    : file_(std::move(file)), db_(std::move(db)) {}

HistoryStore::~HistoryStore() {
    // Statements go before their connection.
    statements_.clear();
}

// Ends the read when the handle goes out of scope. A page query that stops early at its limit
// would otherwise stay open and hold back checkpoints. tryReset does not throw, as a destructor
// needs.
HistoryStore::Prepared::~Prepared() { statement_.tryReset(); }

// Compiles each SQL text once and reuses it. The handle refers to the cached statement, so it must
// not outlive the store, and two live handles for the same text would disturb each other. A reset
// keeps old bindings, so callers bind every parameter each time.
HistoryStore::Prepared HistoryStore::prepared(const std::string& sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<SQLite::Statement>(*db_, sql);
    slot->tryReset();
    return Prepared(*slot);
}

std::unique_ptr<HistoryStore> HistoryStore::open(const StoreOptions& options) {
    return guarded([&] {
        if (!options.read_only) {
            // SQLite would make the file 0644 and its journals with the same mode.
            try {
                make_private_file(options.file);
                for (const char* suffix : {"-wal", "-shm"}) {
                    auto companion = options.file;
                    companion += suffix;
                    tighten_if_present(companion);
                }
            } catch (const std::filesystem::filesystem_error& e) {
                throw StoreFailure(
                    e.code() == std::errc::permission_denied || e.code() == std::errc::read_only_file_system
                        ? FailureKind::ReadOnly
                        : FailureKind::Io,
                    e.what());
            }
        }
        const int flags = SQLite::OPEN_NOMUTEX |
                          (options.read_only ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        auto db = std::make_unique<SQLite::Database>(options.file, flags, kBusyTimeoutMs);
        // Reading the version is the first touch of the file: a file that is
        // no database fails here.
        const int version = schema_version(*db);
        if (version > kSchemaVersion)
            throw StoreFailure(FailureKind::Newer,
                               "history written by a newer release (schema " + std::to_string(version) + ")");
        if (options.read_only) {
            if (version != kSchemaVersion)
                throw StoreFailure(FailureKind::Other, "history not ready (schema " + std::to_string(version) + ")");
        } else {
            // Only takes effect on a new file; freed pages can then be given back.
            if (version == 0) db->exec("PRAGMA auto_vacuum = INCREMENTAL");
            db->exec("PRAGMA journal_mode = WAL");
            // In WAL mode a commit survives a killed process; only a power
            // loss can take the last commits back.
            db->exec("PRAGMA synchronous = NORMAL");
            db->exec("PRAGMA journal_size_limit = " + std::to_string(kJournalSizeLimit));
            if (options.max_pages) db->exec("PRAGMA max_page_count = " + std::to_string(*options.max_pages));
            migrate(*db);
        }
        db->exec("PRAGMA temp_store = MEMORY");
        return std::unique_ptr<HistoryStore>(new HistoryStore(std::move(db), options.file));
    });
}

// An empty answer means nothing was found; otherwise the findings are joined with "; ". Damage bad
// enough to stop the check itself arrives as a thrown StoreFailure, so callers must handle both.
// quick_check is faster than a full integrity check because it does not compare indexes with their
// tables.
std::string HistoryStore::check() {
    return guarded([&] {
        SQLite::Statement query(*db_, "PRAGMA quick_check");
        std::string findings;
        while (query.executeStep()) {
            auto row = query.getColumn(0).getString();
            if (row == "ok") continue;
            if (!findings.empty()) findings += "; ";
            findings += row;
        }
        return findings;
    });
}

std::string HistoryStore::check_search_index() {
    try {
        db_->exec("INSERT INTO lines_fts(lines_fts) VALUES('integrity-check')");
        return {};
    } catch (const SQLite::Exception& e) {
        if (failure_kind(e.getErrorCode()) != FailureKind::Corrupt) rethrow(e);
        return e.what();
    }
}

void HistoryStore::rebuild_search_index() {
    guarded([&] { db_->exec("INSERT INTO lines_fts(lines_fts) VALUES('rebuild')"); });
}

// Only hits are cached. A miss is asked again next time, since the channel may be created in the
// meantime, possibly through another connection.
std::optional<std::int64_t> HistoryStore::find_channel(std::string_view room, std::string_view peer) {
    auto key = channel_key(room, peer);
    if (auto it = channels_.find(key); it != channels_.end()) return it->second;
    auto query = prepared("SELECT id FROM channels WHERE room = ? AND peer = ?");
    query->bind(1, std::string(room));
    query->bind(2, std::string(peer));
    if (!query->executeStep()) return std::nullopt;
    auto id = query->getColumn(0).getInt64();
    channels_.emplace(std::move(key), id);
    return id;
}

// Runs inside `append`'s transaction, so a new channel and its first lines are kept or lost
// together. The row id must be read straight after the insert, before another insert changes it.
std::int64_t HistoryStore::channel_for(const NewLine& line) {
    if (auto id = find_channel(line.room, line.peer)) return *id;
    auto insert = prepared("INSERT INTO channels(room, peer) VALUES(?, ?)");
    insert->bindNoCopy(1, line.room);
    insert->bindNoCopy(2, line.peer);
    insert->exec();
    auto id = db_->getLastInsertRowid();
    channels_.emplace(channel_key(line.room, line.peer), id);
    return id;
}

void HistoryStore::append(std::span<const NewLine> lines) {
    if (lines.empty()) return;
    // Does not use `guarded`, because a failure here must also empty the channel cache. The batch
    // is one transaction: either all its lines are kept or none.
    try {
        auto insert = prepared(
            "INSERT INTO lines(channel, room_name, kind, sender, outgoing, time, text, plain) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        SQLite::Transaction transaction(*db_);
        std::string plain;
        for (const auto& line : lines) {
            const auto channel = channel_for(line);
            // `search` has matches marked with characters 1 and 2, so control characters in the
            // indexed text could be mistaken for marks.
            plain = without_controls(line.plain);
            // SQLite refuses new bindings on a statement that has run but was not reset.
            // bindNoCopy passes only pointers, so `line` and `plain` must stay unchanged until
            // exec has finished.
            insert->tryReset();
            insert->bind(1, channel);
            insert->bindNoCopy(2, line.room_name);
            insert->bind(3, kind_name(line.kind));
            insert->bindNoCopy(4, line.sender);
            insert->bind(5, line.outgoing ? 1 : 0);
            insert->bind(6, line.time_ms);
            insert->bindNoCopy(7, line.text);
            insert->bindNoCopy(8, plain);
            insert->exec();
        }
        insert->tryReset();
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        // Channels made in the rolled-back transaction are gone again.
        channels_.clear();
        rethrow(e);
    }
}

LinePage HistoryStore::read_before(std::string_view room, std::string_view peer, std::optional<std::int64_t> before,
                                   std::size_t limit) {
    return guarded([&] {
        LinePage page;
        auto channel = find_channel(room, peer);
        // An unknown channel or a zero limit gives an empty page. Without this, a zero limit would
        // still fetch the one extra row and report more lines.
        if (!channel || limit == 0) return page;
        const auto bound = before.value_or(INT64_MAX);
        auto query = prepared(std::string("SELECT ") + kLineColumns +
                              " FROM lines l WHERE l.channel = ? AND l.id < ? ORDER BY l.id DESC LIMIT ?");
        query->bind(1, *channel);
        query->bind(2, bound);
        query->bind(3, static_cast<std::int64_t>(limit) + 1);
        while (query->executeStep()) {
            if (page.lines.size() == limit) {
                page.more_before = true;
                break;
            }
            page.lines.push_back(read_line(*query, room, peer));
        }
        std::reverse(page.lines.begin(), page.lines.end());
        // Without a bound the page already ends at the newest line, so there is nothing later to
        // look for.
        if (before) {
            auto later = prepared("SELECT EXISTS(SELECT 1 FROM lines WHERE channel = ? AND id >= ?)");
            later->bind(1, *channel);
            later->bind(2, bound);
            page.more_after = later->executeStep() && later->getColumn(0).getInt() != 0;
        }
        return page;
    });
}

LinePage HistoryStore::read_after(std::string_view room, std::string_view peer, std::int64_t after, std::size_t limit) {
    return guarded([&] {
        LinePage page;
        auto channel = find_channel(room, peer);
        if (!channel || limit == 0) return page;
        auto query = prepared(std::string("SELECT ") + kLineColumns +
                              " FROM lines l WHERE l.channel = ? AND l.id > ? ORDER BY l.id ASC LIMIT ?");
        query->bind(1, *channel);
        query->bind(2, after);
        query->bind(3, static_cast<std::int64_t>(limit) + 1);
        while (query->executeStep()) {
            if (page.lines.size() == limit) {
                page.more_after = true;
                break;
            }
            page.lines.push_back(read_line(*query, room, peer));
        }
        auto earlier = prepared("SELECT EXISTS(SELECT 1 FROM lines WHERE channel = ? AND id <= ?)");
        earlier->bind(1, *channel);
        earlier->bind(2, after);
        page.more_before = earlier->executeStep() && earlier->getColumn(0).getInt() != 0;
        return page;
    });
}

// Hits come newest first, and the index's rowid is the line's id, so the last hit's id is the
// `before` of the next page. Matches 9, 7, 4, 2 with `limit` 3 give 9, 7, 4 and `more`; asking
// again before 4 gives 2.
SearchPage HistoryStore::search(std::string_view typed, std::optional<std::string_view> room,
                                std::optional<std::int64_t> before, std::size_t limit) {
    return guarded([&] {
        SearchPage page;
        const auto match = to_match_query(typed);
        // Typed text that yields no search terms gets an empty page and never reaches MATCH.
        if (match.empty() || limit == 0) return page;
        std::string sql =
            "SELECT l.id, l.room_name, l.kind, l.sender, l.outgoing, l.text, l.time, c.room, c.peer, "
            "highlight(lines_fts, 0, char(1), char(2)) "
            "FROM lines_fts JOIN lines l ON l.id = lines_fts.rowid JOIN channels c ON c.id = l.channel "
            "WHERE lines_fts MATCH ?1 AND lines_fts.rowid < ?2";
        // Numbered parameters let ?4 be left out without shifting the others. It is bound below
        // only when present, as binding a parameter the statement lacks is an error.
        if (room) sql += " AND c.room = ?4";
        sql += " ORDER BY lines_fts.rowid DESC LIMIT ?3";
        auto query = prepared(sql);
        query->bind(1, match);
        query->bind(2, before.value_or(INT64_MAX));
        query->bind(3, static_cast<std::int64_t>(limit) + 1);
        if (room) query->bind(4, std::string(*room));
        while (query->executeStep()) {
            if (page.hits.size() == limit) {
                page.more = true;
                break;
            }
            SearchHit hit;
            hit.line = read_line(*query, query->getColumn(7).getString(), query->getColumn(8).getString());
            auto marked = read_highlight(query->getColumn(9).getString());
            hit.plain = std::move(marked.plain);
            hit.ranges = std::move(marked.ranges);
            page.hits.push_back(std::move(hit));
        }
        return page;
    });
}

std::uint64_t HistoryStore::export_text(std::string_view room, std::string_view peer, std::ostream& out) {
    return guarded([&] {
        std::uint64_t written = 0;
        auto channel = find_channel(room, peer);
        if (!channel) return written;
        SQLite::Statement query(*db_,
                                "SELECT id, room_name, kind, sender, time, plain FROM lines "
                                "WHERE channel = ? AND id > ? ORDER BY id LIMIT ?");
        std::int64_t after = 0;
        bool headed = false;
        for (;;) {
            query.tryReset();
            query.bind(1, *channel);
            query.bind(2, after);
            query.bind(3, static_cast<std::int64_t>(kExportStep));
            std::size_t rows = 0;
            while (query.executeStep()) {
                ++rows;
                after = query.getColumn(0).getInt64();
                // Names are strangers' text too: a line break in one would
                // forge a line, an escape code would drive the terminal.
                if (!headed) {
                    const auto name = without_controls(query.getColumn(1).getString());
                    const auto place = without_controls(room);
                    if (peer.empty())
                        out << fill_marks(host_text(HostText::HistoryOf), {{"name", name}, {"room", place}}) << "\n\n";
                    else
                        out << fill_marks(host_text(HostText::ConversationWith),
                                          {{"peer", without_controls(peer)}, {"name", name}, {"room", place}})
                            << "\n\n";
                    headed = true;
                }
                const auto kind = read_kind(query.getColumn(2));
                const auto sender = without_controls(query.getColumn(3).getString());
                out << '[' << local_time_text(query.getColumn(4).getInt64()) << "] ";
                if (kind == LineKind::Emote)
                    out << "* " << sender << ' ';
                else
                    out << '<' << sender << "> ";
                out << without_controls(query.getColumn(5).getString()) << '\n';
                ++written;
            }
            if (rows < kExportStep) break;
        }
        return written;
    });
}

// A line exactly at the cutoff stays. 12,000 old lines go in steps of 5,000, 5,000 and 2,000; the
// step that comes up short is the last.
std::uint64_t HistoryStore::prune_older_than(std::int64_t cutoff_ms) {
    return guarded([&] {
        std::uint64_t removed = 0;
        SQLite::Statement remove(
            *db_, "DELETE FROM lines WHERE id IN (SELECT id FROM lines WHERE time < ? ORDER BY time LIMIT ?)");
        for (;;) {
            remove.tryReset();
            remove.bind(1, cutoff_ms);
            remove.bind(2, kDeleteStep);
            // SQLite counts only the rows this statement deletes itself, not those changed by
            // triggers, so comparing with the step size holds.
            const auto changed = remove.exec();
            removed += static_cast<std::uint64_t>(changed);
            if (changed < kDeleteStep) break;
        }
        // Runs after the last step has committed, as vacuuming needs, and is skipped when nothing
        // was removed.
        if (removed) give_space_back(false);
        return removed;
    });
}

std::uint64_t HistoryStore::delete_channel_through(std::int64_t channel, std::int64_t last_id) {
    std::uint64_t removed = 0;
    SQLite::Statement remove(*db_,
                             "DELETE FROM lines WHERE id IN "
                             "(SELECT id FROM lines WHERE channel = ?1 AND id <= ?2 ORDER BY id LIMIT ?3)");
    for (;;) {
        remove.tryReset();
        remove.bind(1, channel);
        remove.bind(2, last_id);
        remove.bind(3, kDeleteStep);
        const auto changed = remove.exec();
        removed += static_cast<std::uint64_t>(changed);
        if (changed < kDeleteStep) break;
    }
    return removed;
}

void HistoryStore::merge_search_index(bool all_levels) {
    // A merge that found nothing to do changes fewer than two rows. Deleted
    // lines leave marks in the index until the segments holding them are
    // merged: the bounded merge folds the small recent segments; over all
    // levels (a negative amount) it rewrites the index in steps, marks gone.
    const char* sql = all_levels ? "INSERT INTO lines_fts(lines_fts, rank) VALUES('merge', -500)"
                                 : "INSERT INTO lines_fts(lines_fts, rank) VALUES('merge', 500)";
    for (;;) {
        const auto before = db_->getTotalChanges();
        db_->exec(sql);
        if (db_->getTotalChanges() - before < 2) break;
    }
}

PruneResult HistoryStore::prune_to_size(std::uint64_t cap_bytes, std::optional<std::int64_t> now_ms) {
    return guarded([&] {
        PruneResult result;
        const auto used = used_bytes();
        // Right after a prune that could not get under the cap, wait for a
        // tenth of the cap of new lines rather than prune on every batch.
        const auto threshold =
            settled_bytes_ && *settled_bytes_ > cap_bytes ? *settled_bytes_ + cap_bytes / 10 : cap_bytes;
        if (used <= threshold) return result;

        const auto now = now_ms.value_or(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
        struct Channel {
            std::int64_t id;
            std::string room;
            ChannelUse use;
        };
        std::vector<Channel> channels;
        std::uint64_t content = 0;
        {
            SQLite::Statement query(*db_, std::string("SELECT l.channel, c.room, c.peer != '', sum(") + kLineSize +
                                              "), sum(l.time >= ?1) FROM lines l JOIN channels c ON c.id = l.channel "
                                              "GROUP BY l.channel ORDER BY min(l.id)");
            query.bind(1, now - kFloodWindowMs);
            while (query.executeStep()) {
                Channel c{query.getColumn(0).getInt64(), query.getColumn(1).getString(), {}};
                c.use.private_conversation = query.getColumn(2).getInt() != 0;
                c.use.bytes = static_cast<std::uint64_t>(query.getColumn(3).getInt64());
                c.use.fast = query.getColumn(4).getInt64() > kFloodLines;
                content += c.use.bytes;
                channels.push_back(std::move(c));
            }
        }
        if (content == 0) return result;
        // The file holds more than the lines' own bytes (row headers, the
        // indexes, the search index): the same ratio carries over.
        const double target_used = 0.9 * static_cast<double>(cap_bytes);
        const auto budget = static_cast<std::uint64_t>(static_cast<double>(content) *
                                                       std::min(1.0, target_used / static_cast<double>(used)));
        std::vector<ChannelUse> uses;
        uses.reserve(channels.size());
        for (const auto& c : channels) uses.push_back(c.use);
        const auto allotted = fair_allotments(uses, budget);

        SQLite::Statement walk(*db_,
                               std::string("SELECT id, ") + kLineSize + " FROM lines l WHERE channel = ? ORDER BY id");
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (allotted[i] >= channels[i].use.bytes) continue;
            // The oldest lines go until what stays fits the channel's part.
            const auto excess = channels[i].use.bytes - allotted[i];
            std::uint64_t dropped = 0;
            std::int64_t last = 0;
            walk.tryReset();
            walk.bind(1, channels[i].id);
            while (dropped < excess && walk.executeStep()) {
                last = walk.getColumn(0).getInt64();
                dropped += static_cast<std::uint64_t>(walk.getColumn(1).getInt64());
            }
            walk.tryReset();
            if (last == 0) continue;
            const auto removed = delete_channel_through(channels[i].id, last);
            if (removed == 0) continue;
            result.lines += removed;
            auto room = std::find_if(result.rooms.begin(), result.rooms.end(),
                                     [&](const PrunedRoom& r) { return r.room == channels[i].room; });
            if (room == result.rooms.end())
                room = result.rooms.insert(result.rooms.end(), PrunedRoom{channels[i].room, {}, 0});
            room->lines += removed;
        }
        if (result.lines == 0) return result;

        merge_search_index(false);
        if (used_bytes() > cap_bytes) merge_search_index(true);
        settled_bytes_ = used_bytes();

        SQLite::Statement name(*db_,
                               "SELECT l.room_name FROM lines l JOIN channels c ON c.id = l.channel "
                               "WHERE c.room = ? ORDER BY l.id DESC LIMIT 1");
        for (auto& room : result.rooms) {
            name.tryReset();
            name.bind(1, room.room);
            room.room_name = name.executeStep() ? name.getColumn(0).getString() : room.room;
        }
        return result;
    });
}

void HistoryStore::clear(std::optional<std::string_view> room) {
    guarded([&] {
        if (room) {
            {
                // The inner block ends the transaction before `give_space_back`, because SQLite
                // cannot vacuum inside one.
                SQLite::Transaction transaction(*db_);
                SQLite::Statement lines(*db_,
                                        "DELETE FROM lines WHERE channel IN (SELECT id FROM channels WHERE room = ?)");
                lines.bind(1, std::string(*room));
                lines.exec();
                // Channels go after their lines, since the delete above finds the lines through
                // this table.
                SQLite::Statement channels(*db_, "DELETE FROM channels WHERE room = ?");
                channels.bind(1, std::string(*room));
                channels.exec();
                // Rewrites the index without the deleted lines' words.
                db_->exec("INSERT INTO lines_fts(lines_fts) VALUES('optimize')");
                transaction.commit();
            }
            // The remembered ids now point at deleted rows; a later `append` using one would
            // attach lines to a channel that no longer exists.
            channels_.clear();
            give_space_back(false);
        } else {
            {
                // Emptied without the per-line index triggers, then indexed anew.
                SQLite::Transaction transaction(*db_);
                // Dropping, emptying and recreating share one transaction, so a failure midway
                // brings back both the lines and their index.
                drop_search_index(*db_);
                db_->exec("DELETE FROM lines; DELETE FROM channels;");
                create_search_index(*db_);
                transaction.commit();
            }
            channels_.clear();
            give_space_back(true);
        }
    });
}

// The incremental form returns free pages only in files created with that auto_vacuum mode; VACUUM
// rebuilds the whole file. Neither may run inside a transaction.
void HistoryStore::give_space_back(bool full_vacuum) {
    db_->exec(full_vacuum ? "VACUUM" : "PRAGMA incremental_vacuum");
    // In WAL mode the smaller file first exists only in the log. The checkpoint carries it into
    // the main file and cuts the log to nothing, so the space shows up on disk.
    db_->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

std::uint64_t HistoryStore::used_bytes() {
    return guarded([&] {
        const auto pages = db_->execAndGet("PRAGMA page_count").getInt64();
        const auto free = db_->execAndGet("PRAGMA freelist_count").getInt64();
        const auto page_size = db_->execAndGet("PRAGMA page_size").getInt64();
        // Free pages do not count: 1,000 pages with 200 free at 4,096 bytes give 3,276,800. The
        // clamp keeps a negative difference from turning into a huge unsigned number.
        return static_cast<std::uint64_t>(std::max<std::int64_t>(0, pages - free) * page_size);
    });
}

StoreStats HistoryStore::stats() {
    return guarded([&] {
        StoreStats stats;
        stats.lines = static_cast<std::uint64_t>(db_->execAndGet("SELECT count(*) FROM lines").getInt64());
        auto wal = file_;
        // Appends to the file name itself, as SQLite does for its log; `/=` would add a path level
        // instead.
        wal += "-wal";
        // This is the size on disk, including free pages and the log, so it can be larger than
        // `used_bytes`, which `prune_to_size` goes by.
        stats.bytes = file_size_or_zero(file_) + file_size_or_zero(wal);
        return stats;
    });
}

}  // namespace velmora::history
