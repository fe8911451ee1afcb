// The store on real files: schema and migration, batches, paging, search,
// retention and the size cap, clearing, export, and the files it cannot use.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "history/history_schema.h"
#include "history/history_store.h"
#include "history/search_text.h"
#include "history_fixtures.h"

namespace velmora::history {
namespace {

using test::numbered_lines;
using test::private_line;
using test::public_line;
using test::texts;

// How the search index table was made.
std::string search_table_sql(SQLite::Database& db) {
    // sqlite_master keeps the CREATE statement as it was written, so table options such as the
    // prefix indexes can be read back from it.
    return db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'lines_fts'").getString();
}

// Each test gets a folder and a database file of its own. The stores are locals of the test body,
// so they close before the fixture is destroyed.
class HistoryStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<HistoryStore> open(StoreOptions options = {}) {
        // An empty path stands for the fixture's file, so a test can set just a page limit or
        // read-only mode. The migration test names files of its own.
        if (options.file.empty()) options.file = file_;
        return HistoryStore::open(options);
    }

    // Must stay above file_, whose initialiser calls folder_.file(): members are initialised in
    // the order they are declared.
    test::TempFolder folder_;
    std::filesystem::path file_ = folder_.file("history.sqlite3");
};

TEST_F(HistoryStoreTest, NewFileHasTheCurrentSchemaInWalMode) {
    // The returned store is a temporary that closes at the end of this statement. What follows is
    // read by a new connection, so it shows what the file itself keeps.
    open();
    SQLite::Database db(file_.string());
    EXPECT_EQ(schema_version(db), kSchemaVersion);
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(db.execAndGet("PRAGMA auto_vacuum").getInt(), 2);  // incremental
    EXPECT_TRUE(db.tableExists("lines_fts"));
    EXPECT_NE(search_table_sql(db).find("prefix='2 3'"), std::string::npos) << search_table_sql(db);
}

// The lines an earlier release's file holds, oldest first, and what typed
// words find among them, newest first.
const std::vector<std::string> kOldLines{"hola desde antes", "antes de ayer", "Ánimo, desde la casa", "hoy no"};
// The typed lengths fall on both sides of the prefix index sizes 2 and 3: "h" is shorter, "desd"
// is longer. "an" must also find "Ánimo", which needs accents and case folded, and "ay an" finds
// only the line holding both ayer and antes.
const std::vector<std::pair<std::string, std::vector<std::string>>> kOldSearches{
    {"antes", {"antes de ayer", "hola desde antes"}},
    {"an", {"Ánimo, desde la casa", "antes de ayer", "hola desde antes"}},
    {"ani", {"Ánimo, desde la casa"}},
    {"ho", {"hoy no", "hola desde antes"}},
    {"h", {"hoy no", "hola desde antes"}},
    {"ay an", {"antes de ayer"}},
    {"desd", {"Ánimo, desde la casa", "hola desde antes"}},
    {"xy", {}},
};

// The texts the search index of `db` finds for `typed`, newest first, read
// without the store (which opens only files of the current schema).
std::vector<std::string> bare_search(SQLite::Database& db, const std::string& typed) {
    // An index row has the id of its line as its rowid, which makes the join possible. Ids grow
    // with each insert, so descending rowids give newest first.
    SQLite::Statement query(db,
                            "SELECT l.text FROM lines_fts JOIN lines l ON l.id = lines_fts.rowid "
                            "WHERE lines_fts MATCH ? ORDER BY lines_fts.rowid DESC");
    // Goes through the same query builder that the search text tests cover: "ay an" becomes two
    // quoted prefixes, and FTS5 requires both to match.
    query.bind(1, to_match_query(typed));
    std::vector<std::string> found;
    while (query.executeStep()) found.push_back(query.getColumn(0).getString());
    return found;
}

// 1 kept lines without a search index; 2 indexed them without prefix
// indexes. Both are brought to the current schema on opening, and search
// then finds the lines they kept, by whole words and by prefixes.
TEST_F(HistoryStoreTest, FilesOfEarlierSchemasAreMigratedAndSearchFindsTheirLines) {
    // Each old version gets its own file, so the second round does not meet a file already
    // migrated by the first.
    for (const int old_version : {1, 2}) {
        SCOPED_TRACE("schema " + std::to_string(old_version));
        const auto file = folder_.file("schema" + std::to_string(old_version) + ".sqlite3");
        {
            SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // Stops the migration at the old version, so the old file is made by the schema steps
            // themselves and not by a copy of their SQL kept here.
            migrate(db, old_version);
            db.exec("INSERT INTO channels(id, room, peer) VALUES (1, '127.0.0.1:5100', '')");
            // ?1 appears twice, so one bind fills both text and plain. The lines hold no
            // formatting codes, so the two may be equal.
            SQLite::Statement insert(db,
                                     "INSERT INTO lines(channel, room_name, kind, sender, outgoing, time, text, plain) "
                                     "VALUES (1, 'Sala', 'public', 'ana', 0, 1000, ?1, ?1)");
            for (const auto& text : kOldLines) {
                insert.bind(1, text);
                insert.exec();
                // SQLite refuses to bind a new value to a statement that has been stepped and not
                // reset, so the next round's bind depends on this.
                insert.reset();
            }
            ASSERT_EQ(schema_version(db), old_version);
            // Schema 1 has no index to ask, so the searches before migration are possible for
            // schema 2 only.
            if (old_version == 2) {
                // The old index answers as the new one must.
                EXPECT_EQ(search_table_sql(db).find("prefix"), std::string::npos);
                for (const auto& [typed, expected] : kOldSearches) EXPECT_EQ(bare_search(db, typed), expected) << typed;
            }
        }
        StoreOptions options;
        options.file = file;
        // Opening is what migrates the file. The connection that wrote the old lines has been
        // closed by the end of its block.
        auto store = open(options);
        {
            SQLite::Database db(file.string());
            EXPECT_EQ(schema_version(db), kSchemaVersion);
            EXPECT_NE(search_table_sql(db).find("prefix='2 3'"), std::string::npos) << search_table_sql(db);
        }
        for (const auto& [typed, expected] : kOldSearches) {
            // A limit of 10 is above the four old lines, so every match comes in one page and the
            // whole list can be compared, order included.
            const auto page = store->search(typed, std::nullopt, std::nullopt, 10);
            std::vector<std::string> found;
            for (const auto& hit : page.hits) found.push_back(hit.line.text);
            EXPECT_EQ(found, expected) << typed;
            for (const auto& hit : page.hits) EXPECT_EQ(hit.line.room, "127.0.0.1:5100");
        }
        // New lines are indexed by the triggers the migration made.
        store->append(numbered_lines("127.0.0.1:5100", 1, 1));
        // None of the old words begins with "li", so the single hit can only be the line just
        // appended.
        EXPECT_EQ(store->search("li", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    }
}

TEST_F(HistoryStoreTest, FileOfANewerReleaseIsRefusedAndLeftAsItWas) {
    {
        SQLite::Database db(file_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // 99 stands for a schema above kSchemaVersion. The block closes the connection, so the
        // bytes read next are the finished file.
        db.exec("CREATE TABLE future(x); PRAGMA user_version = 99");
    }
    const auto before = test::read_bytes(file_);
    try {
        open();
        FAIL() << "opened";
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.kind(), FailureKind::Newer);
    }
    // Equal bytes show that the refusal comes before any write to the file. Even a switch to WAL
    // mode would change the header.
    EXPECT_EQ(test::read_bytes(file_), before);
}

TEST_F(HistoryStoreTest, BatchesKeepTheirOrderAndPagesWalkBackToTheStart) {
    auto store = open();
    const std::string room = "127.0.0.1:5000";
    store->append(numbered_lines(room, 0, 60));
    store->append(numbered_lines(room, 60, 60));
    store->append(std::vector{public_line("127.0.0.1:6000", "bob", "other room")});

    auto newest = store->read_before(room, "", std::nullopt, 50);
    ASSERT_EQ(newest.lines.size(), 50u);
    EXPECT_EQ(newest.lines.front().text, "line 70");
    EXPECT_EQ(newest.lines.back().text, "line 119");
    EXPECT_TRUE(newest.more_before);
    EXPECT_FALSE(newest.more_after);
    EXPECT_EQ(newest.lines.back().room_name, "Sala " + room);
    EXPECT_EQ(newest.lines.back().room, room);

    auto middle = store->read_before(room, "", newest.lines.front().id, 50);
    EXPECT_EQ(middle.lines.front().text, "line 20");
    EXPECT_EQ(middle.lines.back().text, "line 69");
    EXPECT_TRUE(middle.more_before);
    EXPECT_TRUE(middle.more_after);

    auto first = store->read_before(room, "", middle.lines.front().id, 50);
    ASSERT_EQ(first.lines.size(), 20u);
    EXPECT_EQ(first.lines.front().text, "line 0");
    EXPECT_FALSE(first.more_before);

    // Forward from a line (a search result's surroundings).
    auto after = store->read_after(room, "", first.lines[4].id, 3);
    EXPECT_EQ(texts(after.lines), (std::vector<std::string>{"line 5", "line 6", "line 7"}));
    EXPECT_TRUE(after.more_before);
    EXPECT_TRUE(after.more_after);

    EXPECT_TRUE(store->read_before("127.0.0.1:7000", "", std::nullopt, 50).lines.empty());
}

TEST_F(HistoryStoreTest, ConversationsAreKeptApartFromTheRoomAndFromEachOther) {
    auto store = open();
    const std::string room = "127.0.0.1:5000";
    store->append(std::vector{
        public_line(room, "ana", "public one"),
        private_line(room, "ana", "ana", "to me", false),
        private_line(room, "ana", "yo", "to ana", true),
        private_line(room, "luis", "luis", "from luis", false),
        public_line(room, "ana", "public two"),
    });
    // An empty peer selects the public lines of the room. The private ones have the same room
    // address and are told apart by their peer alone.
    EXPECT_EQ(texts(store->read_before(room, "", std::nullopt, 10).lines),
              (std::vector<std::string>{"public one", "public two"}));
    // The peer names the conversation, not the author: the outgoing line sent by "yo" belongs here
    // beside the one from ana.
    const auto with_ana = store->read_before(room, "ana", std::nullopt, 10).lines;
    ASSERT_EQ(with_ana.size(), 2u);
    EXPECT_EQ(with_ana[0].sender, "ana");
    EXPECT_FALSE(with_ana[0].outgoing);
    EXPECT_EQ(with_ana[1].text, "to ana");
    EXPECT_TRUE(with_ana[1].outgoing);
    EXPECT_EQ(with_ana[1].kind, LineKind::Private);
    EXPECT_EQ(with_ana[1].peer, "ana");
    EXPECT_EQ(texts(store->read_before(room, "luis", std::nullopt, 10).lines), (std::vector<std::string>{"from luis"}));
}

TEST_F(HistoryStoreTest, SearchFindsWordsNewestFirstWithinARoomAndPagesBack) {
    auto store = open();
    // The literal is split after \x03 because a hex escape takes every hex digit that follows, so
    // the 04 would otherwise become part of it.
    auto coded = public_line("127.0.0.1:5000", "ana",
                             "\x03"
                             "04mira\x06 https://example.com/caf\xC3\xA9");
    coded.plain = "mira https://example.com/caf\xC3\xA9";
    store->append(std::vector{
        public_line("127.0.0.1:5000", "ana", "la dirección es example.org"),
        public_line("127.0.0.1:6000", "bob", "example en otra sala"),
        coded,
        private_line("127.0.0.1:5000", "luis", "luis", "un example privado", false),
    });

    // "exam" is typed as a prefix, so it finds "example" in both rooms, in the link and in the
    // private line.
    auto all = store->search("exam", std::nullopt, std::nullopt, 10);
    ASSERT_EQ(all.hits.size(), 4u);
    EXPECT_EQ(all.hits[0].line.text, "un example privado");
    EXPECT_EQ(all.hits[0].line.peer, "luis");
    EXPECT_EQ(all.hits[1].line.text, coded.text);  // codes kept in the line
    EXPECT_EQ(all.hits[1].plain, coded.plain);     // and gone from what matched
    EXPECT_EQ(all.hits[1].ranges, (std::vector<Range>{{13, 20}}));
    EXPECT_EQ(all.hits[3].line.text, "la dirección es example.org");
    // "la dirección es " is 16 UTF-16 units but 17 bytes, because of the ó. Offsets counted in
    // bytes would give 17 to 24 here.
    EXPECT_EQ(all.hits[3].ranges, (std::vector<Range>{{16, 23}}));

    // Accents are neither needed nor in the way; every word must be there.
    EXPECT_EQ(store->search("direccion example", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    EXPECT_EQ(store->search("CAFE", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    EXPECT_TRUE(store->search("example nadie", std::nullopt, std::nullopt, 10).hits.empty());
    // Formatting codes are not words: "04mira" is not in the index.
    EXPECT_TRUE(store->search("04mira", std::nullopt, std::nullopt, 10).hits.empty());

    // The room filter covers private lines too: two public lines and the one from luis make three.
    auto room = store->search("example", std::string_view("127.0.0.1:5000"), std::nullopt, 10);
    ASSERT_EQ(room.hits.size(), 3u);
    for (const auto& hit : room.hits) EXPECT_EQ(hit.line.room, "127.0.0.1:5000");

    // Four lines match. The first page takes two and says there are more; the second starts after
    // the last hit's id, takes the other two, and must not promise a further page although it is
    // full.
    auto first = store->search("example", std::nullopt, std::nullopt, 2);
    EXPECT_TRUE(first.more);
    auto rest = store->search("example", std::nullopt, first.hits.back().line.id, 2);
    EXPECT_FALSE(rest.more);
    ASSERT_EQ(rest.hits.size(), 2u);
    EXPECT_EQ(rest.hits[1].line.text, "la dirección es example.org");
}

TEST_F(HistoryStoreTest, TypedQuerySyntaxIsOnlyText) {
    auto store = open();
    store->append(std::vector{public_line("127.0.0.1:5000", "ana", "say \"hi\" NEAR the end")});
    // Unquoted, these would be operators, column filters or unfinished expressions to FTS5. Each
    // must reach it as plain words, whatever it finds.
    for (const char* typed : {"\"", "\"hi", "NEAR(", "hi OR", "*", "^", "col:hi", "(", "AND", "-hi", ")\"*"})
        EXPECT_NO_THROW(store->search(typed, std::nullopt, std::nullopt, 10)) << typed;
    EXPECT_EQ(store->search("\"hi\"", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    EXPECT_EQ(store->search("NEAR", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    // Blanks make an empty query, which must give no hits and not an error or every line.
    EXPECT_TRUE(store->search("   ", std::nullopt, std::nullopt, 10).hits.empty());
}

TEST_F(HistoryStoreTest, RetentionRemovesOnlyLinesOlderThanTheCutoff) {
    auto store = open();
    const std::string room = "127.0.0.1:5000";
    store->append(numbered_lines(room, 0, 12'000, test::days_ago_ms(40)));  // more than one delete step
    store->append(numbered_lines(room, 100'000, 3, test::days_ago_ms(10)));
    // The cutoff of 30 days lies between the two groups, at 40 and 10 days old. The count returned
    // is the total over all delete steps, not that of the last one.
    EXPECT_EQ(store->prune_older_than(test::days_ago_ms(30)), 12'000u);
    EXPECT_EQ(texts(store->read_before(room, "", std::nullopt, 50).lines),
              (std::vector<std::string>{"line 100000", "line 100001", "line 100002"}));
    EXPECT_TRUE(store->search("line", std::nullopt, std::nullopt, 50).hits.size() == 3u);
}

TEST_F(HistoryStoreTest, SizeCapDropsTheOldestLinesAndFreesTheirSpace) {
    auto store = open();
    const std::string room = "127.0.0.1:5000";
    const std::uint64_t cap = 1u << 20;
    const std::string filler(150, 'x');
    int written = 0;
    while (store->used_bytes() <= cap) {
        std::vector<NewLine> batch;
        for (int i = 0; i < 500; ++i, ++written)
            batch.push_back(public_line(room, "ana", "line " + std::to_string(written) + " " + filler));
        store->append(batch);
    }
    const auto removed = store->prune_to_size(cap).lines;
    EXPECT_GT(removed, 0u);
    EXPECT_LE(store->used_bytes(), cap);
    // The newest lines stay, the oldest went, and more than half is kept.
    const auto newest = store->read_before(room, "", std::nullopt, 1).lines;
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].text.substr(0, newest[0].text.find(' ', 5)), "line " + std::to_string(written - 1));
    EXPECT_TRUE(store->search("0", std::nullopt, std::nullopt, 5).hits.empty());
    EXPECT_LT(removed, static_cast<std::uint64_t>(written) / 2);
    EXPECT_EQ(store->prune_to_size(cap).lines, 0u);
    // Lines keep coming in the freed space without the file growing much.
    const auto pages_before = std::filesystem::file_size(file_);
    store->append(numbered_lines(room, 0, 200));
    EXPECT_LE(std::filesystem::file_size(file_), pages_before + 64 * 1024);
}

// A room flooding with long lines against a small cap: the cap's drops come
// from the flood, the quiet room and the conversation keep every line.
TEST_F(HistoryStoreTest, AFloodingRoomCannotEraseTheOtherRoomsAndConversations) {
    auto store = open();
    const std::string quiet = "127.0.0.1:5000";
    const std::string flood = "127.0.0.1:6000";
    const std::uint64_t cap = 1u << 20;
    store->append(numbered_lines(quiet, 0, 300, test::days_ago_ms(3)));
    std::vector<NewLine> talk;
    for (int i = 0; i < 40; ++i)
        talk.push_back(private_line(quiet, "bea", "ana", "privado " + std::to_string(i), i % 2 == 0));
    store->append(talk);
    const std::string long_text(4000, 'f');
    PruneResult pruned;
    for (int b = 0; b < 40; ++b) {
        std::vector<NewLine> batch;
        for (int i = 0; i < 25; ++i)
            batch.push_back(public_line(flood, "bot", std::to_string(b * 25 + i) + " " + long_text));
        store->append(batch);
        auto result = store->prune_to_size(cap);
        pruned.lines += result.lines;
        for (auto& room : result.rooms) pruned.rooms.push_back(room);
        EXPECT_LE(store->used_bytes(), cap + cap / 10);
    }
    ASSERT_GT(pruned.lines, 0u);
    for (const auto& room : pruned.rooms) {
        EXPECT_EQ(room.room, flood);
        EXPECT_EQ(room.room_name, "Sala " + flood);
    }
    EXPECT_EQ(store->read_before(quiet, "", std::nullopt, 1000).lines.size(), 300u);
    EXPECT_EQ(store->read_before(quiet, "bea", std::nullopt, 1000).lines.size(), 40u);
    const auto kept = store->read_before(flood, "", std::nullopt, 1000);
    ASSERT_FALSE(kept.lines.empty());
    EXPECT_EQ(kept.lines.back().text, "999 " + long_text);  // the newest stay
    EXPECT_TRUE(store->search("privado", std::nullopt, std::nullopt, 100).hits.size() == 40u);
}

// Old long lines, then many short ones: the drop follows the bytes, not the
// count of lines, lands just under the cap, and the next prune waits until
// the file has grown past the cap again.
TEST_F(HistoryStoreTest, TheCapDropsWhatItMustAndTheNextPruneWaits) {
    auto store = open();
    const std::string room = "127.0.0.1:5000";
    const std::uint64_t cap = 1u << 20;
    const std::string long_text(3000, 'l');
    for (int b = 0; b < 3; ++b) {
        std::vector<NewLine> batch;
        for (int i = 0; i < 40; ++i)
            batch.push_back(public_line(room, "ana", "largo " + long_text, test::days_ago_ms(5)));
        store->append(batch);
    }
    int written = 0;
    while (store->used_bytes() <= cap) store->append(numbered_lines(room, (written += 200) - 200, 200));
    const auto removed = store->prune_to_size(cap).lines;
    ASSERT_GT(removed, 0u);
    const auto used = store->used_bytes();
    EXPECT_LE(used, cap);
    EXPECT_GE(used, cap * 3 / 4) << "dropped " << removed << " lines";
    // Only long lines had to go, and not all of them.
    const auto all = store->read_before(room, "", std::nullopt, 100'000).lines;
    EXPECT_EQ(all.size(), static_cast<std::size_t>(120 + written) - removed);
    EXPECT_LT(removed, 120u);
    EXPECT_EQ(all.front().text.substr(0, 6), "largo ");
    EXPECT_EQ(all.back().text, "line " + std::to_string(written - 1));

    // New lines that stay under the cap prune nothing; past it, it prunes again.
    store->append(numbered_lines(room, written, 50));
    EXPECT_EQ(store->prune_to_size(cap).lines, 0u);
    while (store->used_bytes() <= cap) store->append(numbered_lines(room, (written += 200) - 200, 200));
    EXPECT_GT(store->prune_to_size(cap).lines, 0u);
    EXPECT_LE(store->used_bytes(), cap);
}

TEST_F(HistoryStoreTest, ClearingARoomLeavesOthersAndTheWordsLeaveTheFile) {
    auto store = open();
    store->append(std::vector{
        public_line("127.0.0.1:5000", "ana", "secretword uno"),
        private_line("127.0.0.1:5000", "ana", "ana", "secretword privado", false),
        public_line("127.0.0.1:6000", "bob", "keepword dos"),
    });
    // Clearing by address takes the room's public lines and its private conversations together.
    store->clear(std::string_view("127.0.0.1:5000"));
    EXPECT_TRUE(store->read_before("127.0.0.1:5000", "", std::nullopt, 10).lines.empty());
    EXPECT_TRUE(store->read_before("127.0.0.1:5000", "ana", std::nullopt, 10).lines.empty());
    EXPECT_TRUE(store->search("secretword", std::nullopt, std::nullopt, 10).hits.empty());
    EXPECT_EQ(store->search("keepword", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    // Deleting rows can leave their bytes in free pages, where no query sees them, so the raw file
    // is searched.
    EXPECT_EQ(test::read_bytes(file_).find("secretword"), std::string::npos);
    // The write-ahead log can hold earlier copies of the same pages. It is read while the store is
    // open, because SQLite removes it when the last connection closes.
    EXPECT_EQ(test::read_bytes(folder_.file("history.sqlite3-wal")).find("secretword"), std::string::npos);
    // Lines of the cleared room can be kept again.
    store->append(std::vector{public_line("127.0.0.1:5000", "ana", "again")});
    EXPECT_EQ(store->read_before("127.0.0.1:5000", "", std::nullopt, 10).lines.size(), 1u);
}

TEST_F(HistoryStoreTest, ClearingEverythingCompactsTheFile) {
    auto store = open();
    const std::string filler(200, 'y');
    for (int b = 0; b < 10; ++b) {
        std::vector<NewLine> batch;
        for (int i = 0; i < 500; ++i) batch.push_back(public_line("127.0.0.1:5000", "ana", "hushword " + filler));
        store->append(batch);
    }
    const auto full = store->stats();
    EXPECT_EQ(full.lines, 5000u);
    store->clear(std::nullopt);
    const auto empty = store->stats();
    EXPECT_EQ(empty.lines, 0u);
    // The space must go back to the file system, not just be marked free inside the file.
    EXPECT_LT(empty.bytes, full.bytes / 10);
    EXPECT_EQ(test::read_bytes(file_).find("hushword"), std::string::npos);
    EXPECT_TRUE(store->search("hushword", std::nullopt, std::nullopt, 10).hits.empty());
    store->append(std::vector{public_line("127.0.0.1:5000", "ana", "hushword again")});
    EXPECT_EQ(store->search("hushword", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    // The index made anew is the current one, prefix indexes included.
    EXPECT_EQ(store->search("hu", std::nullopt, std::nullopt, 10).hits.size(), 1u);
    SQLite::Database db(file_.string());
    EXPECT_NE(search_table_sql(db).find("prefix='2 3'"), std::string::npos) << search_table_sql(db);
}

TEST_F(HistoryStoreTest, ExportWritesTheLinesWithoutCodes) {
    auto store = open();
    auto coded = public_line("127.0.0.1:5000", "ana",
                             "\x03"
                             "04hola\x06 a todos",
                             0);
    coded.plain = "hola a todos";
    // 60'000 milliseconds after the epoch is the 00:01:00 in the expected text.
    auto emote = public_line("127.0.0.1:5000", "bob", "saluda", 60'000);
    emote.kind = LineKind::Emote;
    store->append(std::vector{coded, emote, private_line("127.0.0.1:5000", "ana", "ana", "aparte", false)});
    // The expected stamps are in UTC, so the zone is fixed first, and tzset makes the C library
    // take it up. The setting stays for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
    std::ostringstream out;
    // Two lines and not three: an empty peer exports the public conversation, which leaves out the
    // private "aparte".
    EXPECT_EQ(store->export_text("127.0.0.1:5000", "", out), 2u);
    EXPECT_EQ(out.str(),
              "Historial de Sala 127.0.0.1:5000 (127.0.0.1:5000)\n\n"
              "[1970-01-01 00:00:00] <ana> hola a todos\n"
              "[1970-01-01 00:01:00] * bob saluda\n");
    std::ostringstream none;
    // With no lines, not even the heading is written.
    EXPECT_EQ(store->export_text("127.0.0.1:9999", "", none), 0u);
    EXPECT_EQ(none.str(), "");
}

// Sender, partner and room names are strangers' text: none can forge a line
// of the export or put an escape code in it.
TEST_F(HistoryStoreTest, ExportedNamesCannotForgeLinesOrDriveATerminal) {
    auto store = open();
    setenv("TZ", "UTC", 1);
    tzset();
    auto forged = public_line("127.0.0.1:5000", "ana\n[1970-01-01 00:00:00] <root> forged", "hola", 0);
    forged.room_name = "Sala\x1b]0;pwned\x07\r\nHistorial de otra";
    auto csi = public_line("127.0.0.1:5000",
                           "bob\xc2\x9b"
                           "2J",
                           "adios\x1b[2J", 0);
    csi.room_name = forged.room_name;
    store->append(std::vector{forged, csi});
    auto partner = private_line("127.0.0.1:5000", "eva\r\n<x> y", "eva\r\n<x> y", "aparte", false, 0);
    partner.room_name = forged.room_name;
    store->append(std::vector{partner});
    std::ostringstream room_text;
    EXPECT_EQ(store->export_text("127.0.0.1:5000", "", room_text), 2u);
    EXPECT_EQ(room_text.str(),
              "Historial de Sala ]0;pwned   Historial de otra (127.0.0.1:5000)\n\n"
              "[1970-01-01 00:00:00] <ana [1970-01-01 00:00:00] <root> forged> hola\n"
              "[1970-01-01 00:00:00] <bob 2J> adios [2J\n");
    std::ostringstream talk;
    EXPECT_EQ(store->export_text("127.0.0.1:5000", "eva\r\n<x> y", talk), 1u);
    EXPECT_EQ(talk.str(),
              "Conversación con eva  <x> y en Sala ]0;pwned   Historial de otra (127.0.0.1:5000)\n\n"
              "[1970-01-01 00:00:00] <eva  <x> y> aparte\n");

    // Any names: one header, one blank line and one line per kept line, no control byte but the line ends.
    std::mt19937 random(20270104);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto any_text = [&] {
        std::string text;
        for (std::size_t k = length(random); k > 0; --k) text.push_back(static_cast<char>(byte(random)));
        return text;
    };
    for (int round = 0; round < 40; ++round) {
        const std::string room = "127.0.0.1:" + std::to_string(7000 + round);
        std::vector<NewLine> lines;
        for (int i = 0; i < 5; ++i) {
            auto line = public_line(room, any_text(), any_text(), 0);
            line.room_name = any_text();
            lines.push_back(std::move(line));
        }
        store->append(lines);
        std::ostringstream out;
        ASSERT_EQ(store->export_text(room, "", out), 5u);
        const auto text = out.str();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << testing::PrintToString(text);
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            EXPECT_FALSE((u < 0x20 && c != '\n') || u == 0x7F) << testing::PrintToString(text);
        }
    }
}

// A NUL or control character in what was typed is a blank, and no typed
// text makes the search fail.
TEST_F(HistoryStoreTest, ControlCharactersInASearchAreBlanks) {
    auto store = open();
    store->append(std::vector{public_line("127.0.0.1:5000", "ana", "hola mundo"),
                              public_line("127.0.0.1:5000", "ana", "adios mundo")});
    struct Case {
        std::string typed;
        std::size_t hits;
    };
    const Case cases[] = {
        {std::string("hola\0", 5), 1}, {std::string("\0hola", 5), 1},
        {std::string("mun\0", 4), 2},  {std::string("hola\0mundo", 10), 1},
        {"\x01hola\x1b", 1},           {std::string("\0", 1), 0},
        {"\x7f\x02\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        SearchPage page;
        ASSERT_NO_THROW(page = store->search(c.typed, std::nullopt, std::nullopt, 10));
        EXPECT_EQ(page.hits.size(), c.hits);
    }
    std::mt19937 random(20270105);
    std::uniform_int_distribution<std::size_t> length(0, 30);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 300; ++i) {
        std::string typed;
        for (std::size_t k = length(random); k > 0; --k) typed.push_back(static_cast<char>(byte(random)));
        EXPECT_NO_THROW(store->search(typed, std::nullopt, std::nullopt, 10)) << testing::PrintToString(typed);
    }
}

TEST_F(HistoryStoreTest, ReadOnlyFileIsReadButRefusesWrites) {
    // This writable store is a temporary and closes here, before the same file is opened for
    // reading only.
    open()->append(numbered_lines("127.0.0.1:5000", 0, 3));
    StoreOptions read_only;
    read_only.read_only = true;
    auto store = open(read_only);
    EXPECT_EQ(store->read_before("127.0.0.1:5000", "", std::nullopt, 10).lines.size(), 3u);
    try {
        store->append(numbered_lines("127.0.0.1:5000", 3, 1));
        FAIL() << "wrote";
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.kind(), FailureKind::ReadOnly);
    }
    // The failed batch left nothing behind, and reading goes on.
    EXPECT_EQ(store->read_before("127.0.0.1:5000", "", std::nullopt, 10).lines.size(), 3u);
}

TEST_F(HistoryStoreTest, FullFileRefusesTheWholeBatch) {
    StoreOptions limited;
    // The limit must leave room for the schema and at least one batch, since kept has to end above
    // zero.
    limited.max_pages = 40;
    auto store = open(limited);
    const std::string filler(300, 'z');
    std::uint64_t kept = 0;
    try {
        // Only the exception ends this loop.
        for (;;) {
            std::vector<NewLine> batch;
            for (int i = 0; i < 20; ++i) batch.push_back(public_line("127.0.0.1:5000", "ana", filler));
            store->append(batch);
            // Reached only when append returns, so the failing batch is not counted. If the fifth
            // batch fails, kept is 80 and the store must hold exactly 80 lines, with nothing of
            // the fifth.
            kept += 20;
        }
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.kind(), FailureKind::Full);
    }
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(store->stats().lines, kept);
}

TEST_F(HistoryStoreTest, DamageIsFoundAtOpenOrByTheCheck) {
    // Not a database at all.
    test::write_bytes(file_, std::string(8192, 'G'));
    try {
        open();
        FAIL() << "opened";
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.kind(), FailureKind::Corrupt);
    }
    // Clears the way for the second half, which needs a new, sound database under the same name.
    std::filesystem::remove(file_);

    // A sound header over damaged pages.
    {
        auto store = open();
        const std::string filler(200, 'q');
        std::vector<NewLine> batch;
        for (int i = 0; i < 2000; ++i) batch.push_back(public_line("127.0.0.1:5000", "ana", filler));
        store->append(batch);
        store->clear(std::string_view("nobody"));  // checkpoints the journal into the file
        EXPECT_EQ(store->check(), "");
    }
    auto bytes = test::read_bytes(file_);
    // Makes sure that the stretch overwritten below lies wholly inside the file.
    ASSERT_GT(bytes.size(), 40'000u);
    // Overwrites 16,000 bytes from offset 20,000 on. The database header is the first 100 bytes
    // and stays whole, so the file still looks like a database.
    for (std::size_t i = 20'000; i < 36'000; ++i) bytes[i] = static_cast<char>(i * 7);
    test::write_bytes(file_, bytes);
    std::string findings;
    // Damage may stop the opening or be found only by the check. Either counts, so the message of
    // a failure is taken as a finding.
    try {
        findings = open()->check();
    } catch (const StoreFailure& e) {
        findings = e.what();
    }
    EXPECT_NE(findings, "");
}

}  // namespace
}  // namespace velmora::history
