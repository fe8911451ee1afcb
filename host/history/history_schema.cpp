#include "history/history_schema.h"

#include <SQLiteCpp/Transaction.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora::history {

namespace {

// The index over `lines.plain` and the triggers that keep it in step, with
// `options` appended to the FTS5 table's arguments. Earlier steps pass the
// options their release had, so a file migrated through them is the file
// that release wrote.
void make_search_index(SQLite::Database& db, const std::string& options) {
    db.exec(R"SQL(
        CREATE VIRTUAL TABLE lines_fts USING fts5(
            plain, content='lines', content_rowid='id',
            tokenize='unicode61 remove_diacritics 2')SQL" +
            options + R"SQL();
        CREATE TRIGGER lines_fts_insert AFTER INSERT ON lines BEGIN
            INSERT INTO lines_fts(rowid, plain) VALUES (new.id, new.plain);
        END;
        CREATE TRIGGER lines_fts_delete AFTER DELETE ON lines BEGIN
            INSERT INTO lines_fts(lines_fts, rowid, plain) VALUES ('delete', old.id, old.plain);
        END;
    )SQL");
}

// Every typed word is searched as a prefix; without a prefix index FTS5
// merges the lists of every indexed word that starts with it, and a two- or
// three-letter start is shared by a large part of the vocabulary. Longer
// starts match few words, so their merges stay cheap without an index.
constexpr const char* kPrefixOptions = ", prefix='2 3'";

// 1: lines by room and by conversation ("channels"), with the time index
// that retention prunes by.
void step_lines(SQLite::Database& db) {
    db.exec(R"SQL(
        CREATE TABLE channels(
            id   INTEGER PRIMARY KEY,
            room TEXT NOT NULL,
            peer TEXT NOT NULL DEFAULT '',
            UNIQUE(room, peer));
        CREATE TABLE lines(
            id        INTEGER PRIMARY KEY,
            channel   INTEGER NOT NULL REFERENCES channels(id),
            room_name TEXT NOT NULL,
            kind      TEXT NOT NULL,
            sender    TEXT NOT NULL,
            outgoing  INTEGER NOT NULL DEFAULT 0,
            time      INTEGER NOT NULL,
            text      TEXT NOT NULL,
            plain     TEXT NOT NULL);
        CREATE INDEX lines_by_channel ON lines(channel, id);
        CREATE INDEX lines_by_time ON lines(time);
    )SQL");
}

// 2: full-text search over the text without formatting codes; lines kept
// before this step are indexed by it.
void step_search(SQLite::Database& db) {
    make_search_index(db, "");
    db.exec("INSERT INTO lines_fts(lines_fts) VALUES('rebuild')");
}

// 3: the search index with prefix indexes for two- and three-letter
// prefixes. FTS5 cannot change a table's options, so the table is made
// anew and filled again from the lines.
void step_prefix_index(SQLite::Database& db) {
    drop_search_index(db);
    make_search_index(db, kPrefixOptions);
    db.exec("INSERT INTO lines_fts(lines_fts) VALUES('rebuild')");
}

const std::vector<std::function<void(SQLite::Database&)>>& steps() {
    static const std::vector<std::function<void(SQLite::Database&)>> all{step_lines, step_search, step_prefix_index};
    return all;
}

}  // namespace

int schema_version(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

void migrate(SQLite::Database& db, int target) {
    for (int version = schema_version(db); version < target; ++version) {
        SQLite::Transaction transaction(db);
        steps().at(static_cast<std::size_t>(version))(db);
        db.exec("PRAGMA user_version = " + std::to_string(version + 1));
        transaction.commit();
    }
}

void create_search_index(SQLite::Database& db) { make_search_index(db, kPrefixOptions); }

void drop_search_index(SQLite::Database& db) {
    db.exec(R"SQL(
        DROP TRIGGER IF EXISTS lines_fts_insert;
        DROP TRIGGER IF EXISTS lines_fts_delete;
        DROP TABLE IF EXISTS lines_fts;
    )SQL");
}

}  // namespace velmora::history
