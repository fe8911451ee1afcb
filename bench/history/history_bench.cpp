// The chat history's store beside bare SQLite, in one run:
//  1. insert rate: the same lines through HistoryService::append (one call
//     per batch, each answered before the next, as the page sends them)
//     against a bare prepared-statement loop with one transaction per batch,
//     into files of the same schema (goal: at least 0.8x);
//  2. search: the time to the first 50 results over LINES kept lines through
//     HistoryService::search against the same FTS5 query run bare on the
//     same file (goal: at most 1.5x).
// Absolute figures (lines/s, ms, bytes per million lines) are printed too.
//
//   build/bench/history/history_bench
//   LINES=1000000 INSERT_LINES=200000 BATCH=250 ROUNDS=3 REPEATS=15 DIR=/tmp
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/history_service.h"
#include "history/history_store.h"
#include "history/search_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using velmora::history::HistoryService;
using velmora::history::NewLine;

// An unset or empty variable gives the fallback. strtol stops at the first character that is not
// part of a number, so BATCH=250k reads as 250.
long setting(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Sorts its own copy, so the caller's order is kept. Needs at least one value. For 3, 1, 10, 2 the
// sorted middle pair is 2 and 3, giving 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Chat-like lines: words of a fixed vocabulary drawn with a skewed
// frequency (a few very common words, a long tail of rare ones), ten rooms.
class LineMaker {
public:
    // The fixed seed makes each run draw the same vocabulary and lines, so runs can be compared.
    // Two-letter words have only 676 forms, so one word can sit at several ranks and be more
    // common than its rank suggests.
    LineMaker() : random_(20261215) {
        std::uniform_int_distribution<int> length(2, 9);
        std::uniform_int_distribution<int> letter('a', 'z');
        for (int i = 0; i < 20'000; ++i) {
            std::string word;
            const int n = length(random_);
            for (int k = 0; k < n; ++k) word += static_cast<char>(letter(random_));
            vocabulary_.push_back(word);
        }
    }

    // Lower ranks are more common: rank 0 makes up about 7 % of the drawn words, rank 3000 about
    // one in 30,000. A rank past the vocabulary throws.
    const std::string& word(std::size_t rank) const { return vocabulary_.at(rank); }

    NewLine next(std::int64_t index) {
        std::uniform_int_distribution<int> words(3, 14);
        NewLine line;
        const auto room = static_cast<int>(index % 10);
        line.room = "127.0.0." + std::to_string(room + 1) + ":5000";
        line.room_name = "Sala " + std::to_string(room);
        line.sender = "user" + std::to_string(index % 97);
        line.time_ms = 1'700'000'000'000 + index * 100;
        const int n = words(random_);
        for (int k = 0; k < n; ++k) {
            if (k) line.text += ' ';
            line.text += vocabulary_[skewed()];
        }
        // The words hold only the letters a to z, so there is no formatting to strip and both
        // forms are equal.
        line.plain = line.text;
        return line;
    }

private:
    // Rank r drawn with probability about proportional to 1/(r+1).
    std::size_t skewed() {
        // exp(u * ln(n + 1)) runs from 1 to n + 1 evenly on a log scale; subtracting 1 and
        // truncating gives the rank. With n = 20,000, u = 0.5 gives 141.4 - 1, so rank 140: half
        // the draws fall in the first 141 or so words. The min keeps a u close to 1 from rounding
        // to one past the end.
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const double n = static_cast<double>(vocabulary_.size());
        return std::min(vocabulary_.size() - 1, static_cast<std::size_t>(std::exp(u(random_) * std::log(n + 1)) - 1));
    }

    std::mt19937_64 random_;
    std::vector<std::string> vocabulary_;
};

// Accepts the three success codes, so one helper serves open, exec, prepare and step. Without a
// connection to ask, the message comes from the result code alone.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

// A bare connection to a file the store has made (same schema and pragmas).
struct Bare {
    sqlite3* db = nullptr;
    explicit Bare(const std::filesystem::path& file) {
        // Without SQLITE_OPEN_CREATE a missing file is an error, so fresh() must have made it
        // first. NOMUTEX means this connection may not be used by two threads at once.
        check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db, "open");
        exec("PRAGMA journal_mode = WAL");
        // WAL mode is stored in the file, but synchronous belongs to the connection and has to be
        // set on each one.
        exec("PRAGMA synchronous = NORMAL");
    }
    ~Bare() { sqlite3_close_v2(db); }
    void exec(const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }
};

void fresh(const std::filesystem::path& file) {
    // The side files must go too: a leftover WAL does not belong to the new database. Removing a
    // file that does not exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        auto path = file;
        path += suffix;
        std::filesystem::remove(path);
    }
    velmora::history::StoreOptions options;
    options.file = file;
    velmora::history::HistoryStore::open(options);  // schema only
}

double insert_through_service(const std::filesystem::path& file, const std::vector<std::vector<NewLine>>& batches) {
    fresh(file);
    HistoryService service(file, nullptr);
    std::promise<void> configured;
    // configure answers through a callback; waiting for it keeps the setup out of the timed part
    // and ensures the first append finds the service configured.
    service.configure(true, 0, [&](auto) { configured.set_value(); });
    configured.get_future().get();
    const auto start = Clock::now();
    for (const auto& batch : batches) {
        // A promise can be fulfilled only once, so each batch gets its own. The callback holds it
        // by reference, which the wait below makes possible.
        std::promise<std::optional<std::string>> answered;
        service.append(batch, [&](auto outcome) { answered.set_value(outcome.error); });
        if (auto error = answered.get_future().get()) throw std::runtime_error(*error);
    }
    return seconds_since(start);
}

double insert_bare(const std::filesystem::path& file, const std::vector<std::vector<NewLine>>& batches) {
    fresh(file);
    Bare bare(file);
    // The ten rooms' channels, made beforehand.
    for (int room = 1; room <= 10; ++room) {
        const auto sql = "INSERT INTO channels(id, room, peer) VALUES(" + std::to_string(room) + ", '127.0.0." +
                         std::to_string(room) + ":5000', '')";
        bare.exec(sql.c_str());
    }
    // Prepared once, before the clock starts, and reused for each line.
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(bare.db,
                             "INSERT INTO lines(channel, room_name, kind, sender, outgoing, time, text, plain) "
                             "VALUES(?, ?, 'public', ?, 0, ?, ?, ?)",
                             -1, &insert, nullptr),
          bare.db, "prepare");
    const auto start = Clock::now();
    // Counts across batches and is never reset, since it has to follow the index LineMaker was
    // called with.
    std::int64_t index = 0;
    for (const auto& batch : batches) {
        bare.exec("BEGIN");
        for (const auto& line : batch) {
            sqlite3_bind_int64(insert, 1, index++ % 10 + 1);
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the line must stay
            // unchanged until the step is done. batches outlives the loop, and the next line binds
            // each parameter again.
            sqlite3_bind_text(insert, 2, line.room_name.data(), static_cast<int>(line.room_name.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, line.sender.data(), static_cast<int>(line.sender.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 4, line.time_ms);
            sqlite3_bind_text(insert, 5, line.text.data(), static_cast<int>(line.text.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, line.plain.data(), static_cast<int>(line.plain.size()), SQLITE_STATIC);
            check(sqlite3_step(insert), bare.db, "insert");
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        bare.exec("COMMIT");
    }
    // Taken after the last COMMIT, so the cost of committing counts, but before the statement is
    // freed.
    const auto elapsed = seconds_since(start);
    sqlite3_finalize(insert);
    return elapsed;
}

// The same FTS5 query the store makes of the typed words, run bare: the
// first 50 rows, newest first, with highlight.
double search_bare(sqlite3* db, const std::string& typed, std::size_t& rows) {
    // Built before the clock starts, so turning the typed words into a match expression is not
    // charged to the bare side. search_store hands over the typed words and is timed for all it
    // does with them.
    const auto match = velmora::history::to_match_query(typed);
    const auto start = Clock::now();
    // Preparing and finalizing are inside the timed part, so each call pays for the whole life of
    // one query.
    sqlite3_stmt* query = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT rowid, highlight(lines_fts, 0, char(1), char(2)) FROM lines_fts "
                             "WHERE lines_fts MATCH ? ORDER BY rowid DESC LIMIT 50",
                             -1, &query, nullptr),
          db, "prepare");
    sqlite3_bind_text(query, 1, match.data(), static_cast<int>(match.size()), SQLITE_STATIC);
    rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        // Fetches the highlighted text as a real caller would; the value itself is not kept.
        sqlite3_column_text(query, 1);
        ++rows;
    }
    sqlite3_finalize(query);
    return seconds_since(start);
}

// Calls the store directly on this thread, so the figure has no hand-over to a service in it.
double search_store(velmora::history::HistoryStore& store, const std::string& typed, std::size_t& rows) {
    const auto start = Clock::now();
    rows = store.search(typed, std::nullopt, std::nullopt, 50).hits.size();
    return seconds_since(start);
}

// Same search, but the time runs until the callback's answer is back here. The gap to search_store
// is the price of going through the service.
double search_service(HistoryService& service, const std::string& typed, std::size_t& rows) {
    const auto start = Clock::now();
    std::promise<std::size_t> answered;
    service.search(typed, std::nullopt, std::nullopt, 50,
                   [&](auto outcome) { answered.set_value(outcome.value.hits.size()); });
    rows = answered.get_future().get();
    return seconds_since(start);
}

}  // namespace

int main() {
    const long total_lines = setting("LINES", 1'000'000);
    const long insert_lines = setting("INSERT_LINES", 200'000);
    const long batch_size = setting("BATCH", 250);
    const long rounds = setting("ROUNDS", 3);
    const long repeats = setting("REPEATS", 15);
    const char* dir_setting = std::getenv("DIR");
    // A folder of its own under DIR, so the clean-up at the end removes nothing else there.
    const auto dir =
        std::filesystem::path(dir_setting && *dir_setting ? dir_setting : "/tmp") / "velmora-history-bench";
    std::filesystem::create_directories(dir);

    // One maker feeds both parts and its generator runs on, so the text of the search file depends
    // on INSERT_LINES as well as on LINES.
    LineMaker maker;
    std::printf("History store against bare SQLite %s (%s)\n", sqlite3_libversion(), dir.c_str());

    // 1. Insert rate, rounds in alternating order.
    std::vector<std::vector<NewLine>> batches;
    // Lines are made before any timing, and both sides insert the same ones. The last batch may be
    // short: 1000 lines in batches of 300 give 300, 300, 300 and 100.
    for (long i = 0; i < insert_lines; i += batch_size) {
        batches.emplace_back();
        for (long k = i; k < std::min(insert_lines, i + batch_size); ++k) batches.back().push_back(maker.next(k));
    }
    std::vector<double> store_rates, bare_rates;
    for (long round = 0; round < rounds; ++round) {
        // Even rounds run the store first and odd rounds the bare loop, so neither side always
        // gets the warmer disk and caches. With 3 rounds the store goes first twice.
        const bool store_first = round % 2 == 0;
        double store_s = 0, bare_s = 0;
        if (store_first) store_s = insert_through_service(dir / "store.sqlite3", batches);
        bare_s = insert_bare(dir / "bare.sqlite3", batches);
        if (!store_first) store_s = insert_through_service(dir / "store.sqlite3", batches);
        store_rates.push_back(static_cast<double>(insert_lines) / store_s);
        bare_rates.push_back(static_cast<double>(insert_lines) / bare_s);
        std::printf("  round %ld  store %.0f lines/s   bare %.0f lines/s\n", round + 1, store_rates.back(),
                    bare_rates.back());
    }
    const double store_rate = median(store_rates), bare_rate = median(bare_rates);
    std::printf("\nInsert, %ld lines in batches of %ld (median of %ld rounds)\n", insert_lines, batch_size, rounds);
    std::printf("  store (HistoryService::append)  %.0f lines/s\n", store_rate);
    std::printf("  bare prepared-statement loop    %.0f lines/s\n", bare_rate);
    std::printf("  ratio store/bare                %.3f (goal >= 0.8)\n", store_rate / bare_rate);

    // 2. Search over many lines: the file is filled once, in large batches.
    const auto big = dir / "million.sqlite3";
    fresh(big);
    {
        // The clock also covers making the lines, so the fill time printed below is no insert
        // rate.
        const auto start = Clock::now();
        velmora::history::StoreOptions options;
        options.file = big;
        auto store = velmora::history::HistoryStore::open(options);
        std::vector<NewLine> batch;
        for (long i = 0; i < total_lines; ++i) {
            batch.push_back(maker.next(i));
            // The second test flushes the remainder: 25,000 lines are appended at 10,000, 20,000
            // and 25,000.
            if (batch.size() == 10'000 || i + 1 == total_lines) {
                store->append(batch);
                batch.clear();
            }
        }
        // Moves the pages still in the WAL into the main file and empties the WAL; otherwise
        // file_size below would miss them. The temporary connection closes at the end of the
        // statement.
        Bare(big).exec("PRAGMA wal_checkpoint(TRUNCATE)");
        std::printf("\nFilled %ld lines in %.1f s; file %.1f MiB, %.1f MiB per million lines\n", total_lines,
                    seconds_since(start), std::filesystem::file_size(big) / 1048576.0,
                    std::filesystem::file_size(big) / 1048576.0 * 1e6 / static_cast<double>(total_lines));
    }
    // From here the service, the bare connection and the read-only store all have the same file
    // open, which WAL mode allows.
    HistoryService service(big, nullptr);
    {
        std::promise<void> configured;
        service.configure(true, 0, [&](auto) { configured.set_value(); });
        configured.get_future().get();
    }
    Bare bare(big);
    velmora::history::StoreOptions reading;
    reading.file = big;
    reading.read_only = true;
    auto reader = velmora::history::HistoryStore::open(reading);
    // A very common word, a middling one, a rare one, two words, and a prefix.
    const std::vector<std::string> queries{maker.word(0), maker.word(40), maker.word(3000),
                                           maker.word(2) + " " + maker.word(25), maker.word(7).substr(0, 2)};
    std::vector<double> ratios;
    std::printf("\nFirst 50 results over %ld lines (median of %ld, alternating)\n", total_lines, repeats);
    for (const auto& typed : queries) {
        std::vector<double> store_ms, service_ms, bare_ms;
        std::size_t store_rows = 0, service_rows = 0, bare_rows = 0;
        // Warm every path once.
        search_store(*reader, typed, store_rows);
        search_service(service, typed, service_rows);
        search_bare(bare.db, typed, bare_rows);
        // The store goes before the bare query on even repeats and after it on odd ones, so both
        // profit equally from pages the other has just read. The service search runs last each
        // time.
        for (long r = 0; r < repeats; ++r) {
            if (r % 2 == 0) store_ms.push_back(search_store(*reader, typed, store_rows) * 1e3);
            bare_ms.push_back(search_bare(bare.db, typed, bare_rows) * 1e3);
            if (r % 2 == 1) store_ms.push_back(search_store(*reader, typed, store_rows) * 1e3);
            service_ms.push_back(search_service(service, typed, service_rows) * 1e3);
        }
        const double s = median(store_ms), b = median(bare_ms), v = median(service_ms);
        // Only the direct store time enters the ratio; the service time is printed for
        // information. The row counts beside it show whether both sides returned equally many
        // results.
        ratios.push_back(s / b);
        std::printf("  %-20s store %8.3f ms   bare %8.3f ms   ratio %.2f   (%zu / %zu rows)   via service %8.3f ms\n",
                    ("\"" + typed + "\"").c_str(), s, b, s / b, store_rows, bare_rows, v);
    }
    std::printf("  worst ratio store/bare          %.2f (goal <= 1.5)\n",
                *std::max_element(ratios.begin(), ratios.end()));

    // Any value of KEEP, even an empty one, keeps the files. The connections are still open here;
    // on Linux the removed files stay usable until those close.
    if (!std::getenv("KEEP")) std::filesystem::remove_all(dir);
    return 0;
}
