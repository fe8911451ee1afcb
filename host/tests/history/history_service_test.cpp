// The service as the bridge uses it: one writer thread that batches, reads
// beside it, pruning at configure and on its period, and the faults that
// stop the history with one notice while chat goes on.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>

#include "history/history_service.h"
#include "history_fixtures.h"
#include "recording_sink.h"

namespace velmora::history {
namespace {

using namespace std::chrono_literals;
using test::numbered_lines;
using test::public_line;
using test::texts;

// Waits for one answer of the service.
template <class T>
class Answer {
public:
    // The callback holds a pointer to this Answer, which therefore must stay alive and in place
    // until the service has answered. It serves one answer, since a promise can be set once.
    Reply<T> reply() {
        return [this](Outcome<T> outcome) { promise_.set_value(std::move(outcome)); };
    }
    // Can be called once per Answer, because a promise hands out its future a single time. The
    // answer may already be in by then.
    Outcome<T> get() {
        auto future = promise_.get_future();
        if (future.wait_for(30s) != std::future_status::ready) throw std::runtime_error("no answer");
        return future.get();
    }

private:
    std::promise<Outcome<T>> promise_;
};

class HistoryServiceTest : public ::testing::Test {
protected:
    // The new service is constructed before the assignment destroys the one held, so a test that
    // restarts on the same file calls service_.reset() first.
    HistoryService& start(HistoryLimits limits = {}) {
        service_ = std::make_unique<HistoryService>(file_, sink_, limits);
        return *service_;
    }

    // Blocks until the service has answered, so what a test does next runs under the new setting.
    // Only the status is returned; an error would go unnoticed here.
    HistoryStatus configure(bool enabled = true, int days = 365) {
        Answer<HistoryStatus> answer;
        service_->configure(enabled, days, answer.reply());
        return answer.get().value;
    }

    // Gives the refusal's text, or nothing when the lines were kept.
    std::optional<std::string> append(std::vector<NewLine> lines) {
        Answer<Nothing> answer;
        service_->append(std::move(lines), answer.reply());
        return answer.get().error;
    }

    // Reads back from the end of the room's public conversation: the empty peer selects it, and no
    // starting id is given. The page lists its lines oldest first.
    LinePage newest(const std::string& room, std::size_t limit = 50) {
        Answer<LinePage> answer;
        service_->read_before(room, "", std::nullopt, limit, answer.reply());
        auto outcome = answer.get();
        EXPECT_FALSE(outcome.error) << *outcome.error;
        return outcome.value;
    }

    // Picks the history's notices out of the current sink's events, in the order they were sent.
    std::vector<nlohmann::ordered_json> notices() {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : sink_->events())
            if (e.name == "history-notice") out.push_back(e.payload);
        return out;
    }

    // The order matters: file_ is made from folder_, and service_ comes last so that it is
    // destroyed before the folder is removed.
    test::TempFolder folder_;
    std::filesystem::path file_ = folder_.file("history.sqlite3");
    std::shared_ptr<test::RecordingSink> sink_ = std::make_shared<test::RecordingSink>();
    std::unique_ptr<HistoryService> service_;
};

TEST_F(HistoryServiceTest, LinesHandedInTogetherAreKeptInOrderAndReadBack) {
    start();
    EXPECT_EQ(configure().state, HistoryState::Ready);
    // Many calls in a row, without waiting: answered in order, written together.
    const int calls = 200;
    // Held by pointer because each callback refers to its Answer's address, which would change
    // when the vector grows.
    std::vector<std::unique_ptr<Answer<Nothing>>> answers;
    for (int i = 0; i < calls; ++i) {
        answers.push_back(std::make_unique<Answer<Nothing>>());
        service_->append(numbered_lines("127.0.0.1:5000", i * 5, 5), answers.back()->reply());
    }
    for (auto& answer : answers) EXPECT_FALSE(answer->get().error);
    // The limit is exactly the 1000 lines handed in, so one page shows them all.
    const auto page = newest("127.0.0.1:5000", 1000);
    ASSERT_EQ(page.lines.size(), static_cast<std::size_t>(calls * 5));
    for (int i = 0; i < calls * 5; ++i) ASSERT_EQ(page.lines[i].text, "line " + std::to_string(i));

    Answer<HistoryStatus> status;
    service_->status(status.reply());
    const auto stats = status.get().value;
    EXPECT_EQ(stats.lines, static_cast<std::uint64_t>(calls * 5));
    EXPECT_GT(stats.bytes, 0u);
}

TEST_F(HistoryServiceTest, AReadSeesEveryLineHandedInBeforeIt) {
    start();
    configure();
    Answer<Nothing> appended;
    service_->append(numbered_lines("127.0.0.1:5000", 0, 3), appended.reply());
    // Asked before the append is answered.
    EXPECT_EQ(newest("127.0.0.1:5000").lines.size(), 3u);
    EXPECT_FALSE(appended.get().error);
}

TEST_F(HistoryServiceTest, UnreadBatchesAreReadOnTheWriterThreadInTheirTurn) {
    start();
    configure();
    const auto caller = std::this_thread::get_id();
    std::vector<std::thread::id> read_on;
    std::mutex read_on_mutex;
    // Makes a reader that notes the thread it runs on and then returns the given lines or the
    // given error. The note is taken under a mutex because the reader runs on another thread than
    // the test.
    auto unread = [&](std::vector<NewLine> lines, std::optional<std::string> error = std::nullopt) {
        return [&, lines = std::move(lines), error]() {
            {
                std::lock_guard lock(read_on_mutex);
                read_on.push_back(std::this_thread::get_id());
            }
            Outcome<std::vector<NewLine>> outcome;
            if (error)
                outcome.error = error;
            else
                outcome.value = lines;
            return outcome;
        };
    };
    // Unread and read batches in a row, without waiting: kept in the order handed in;
    // a batch its reader refuses is answered with the reason and keeps nothing.
    Answer<Nothing> first, refused, second, third;
    service_->append_unread(unread(numbered_lines("127.0.0.1:5000", 0, 3)), 100, first.reply());
    // Placed between good batches to show that a refusal neither stops nor reorders what follows.
    service_->append_unread(unread({}, "invalid args `lines` for command `history_append`: no"), 100, refused.reply());
    service_->append(numbered_lines("127.0.0.1:5000", 3, 2), second.reply());
    service_->append_unread(unread(numbered_lines("127.0.0.1:5000", 5, 2)), 100, third.reply());
    // A read asked before the answers sees every line handed in before it.
    EXPECT_EQ(texts(newest("127.0.0.1:5000").lines), texts(numbered_lines("127.0.0.1:5000", 0, 7)));
    EXPECT_FALSE(first.get().error);
    EXPECT_EQ(refused.get().error, "invalid args `lines` for command `history_append`: no");
    EXPECT_FALSE(second.get().error);
    EXPECT_FALSE(third.get().error);
    std::lock_guard lock(read_on_mutex);
    // Three readers ran, the refusing one included; the batch given to append was already read and
    // has none.
    ASSERT_EQ(read_on.size(), 3u);
    for (const auto& id : read_on) EXPECT_NE(id, caller);
}

TEST_F(HistoryServiceTest, UnreadBatchesAreBoundedAndRefusedWhileSwitchedOff) {
    HistoryLimits limits;
    // Tried from both sides below: 1001 is refused and 1000 is accepted, so the limit itself is
    // allowed.
    limits.max_waiting_bytes = 1000;
    start(limits);
    configure(false);
    // A plain int is enough: the test looks at it after get(), which synchronises with the thread
    // that set the answer.
    int reads = 0;
    auto reader = [&] {
        ++reads;
        return Outcome<std::vector<NewLine>>{numbered_lines("127.0.0.1:5000", 0, 1), std::nullopt};
    };
    Answer<Nothing> off;
    service_->append_unread(reader, 10, off.reply());
    EXPECT_EQ(off.get().error, "El historial está desactivado");
    // More text than may wait: refused at once, never read.
    Answer<Nothing> too_much;
    service_->append_unread(reader, 1001, too_much.reply());
    EXPECT_EQ(too_much.get().error, "El historial va con retraso");
    // The one read belongs to the switched-off batch, whose reader does run although its line is
    // not kept.
    EXPECT_EQ(reads, 1);
    configure(true);
    Answer<Nothing> kept;
    service_->append_unread(reader, 1000, kept.reply());
    EXPECT_FALSE(kept.get().error);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(newest("127.0.0.1:5000").lines.size(), 1u);
}

TEST_F(HistoryServiceTest, SwitchedOffKeepsNothingAndMakesNoFile) {
    start();
    EXPECT_EQ(configure(false).state, HistoryState::Off);
    EXPECT_EQ(append(numbered_lines("127.0.0.1:5000", 0, 1)), "El historial está desactivado");
    // Reading while switched off is no error: newest() expects none and gets an empty page.
    EXPECT_TRUE(newest("127.0.0.1:5000").lines.empty());
    EXPECT_FALSE(std::filesystem::exists(file_));
    // On again: kept from then on.
    configure(true);
    EXPECT_FALSE(append(numbered_lines("127.0.0.1:5000", 0, 1)));
    EXPECT_EQ(newest("127.0.0.1:5000").lines.size(), 1u);
}

TEST_F(HistoryServiceTest, RetentionPrunesAtConfigureAndAgainOnItsPeriod) {
    start();
    configure(true, 0);  // for ever
    // Pairs of lines aged 400, 40 and 1 days. With a retention of 0 all six stay, whatever their
    // age.
    append(numbered_lines("127.0.0.1:5000", 0, 2, test::days_ago_ms(400)));
    append(numbered_lines("127.0.0.1:5000", 2, 2, test::days_ago_ms(40)));
    append(numbered_lines("127.0.0.1:5000", 4, 2, test::days_ago_ms(1)));
    EXPECT_EQ(newest("127.0.0.1:5000").lines.size(), 6u);
    configure(true, 365);
    EXPECT_EQ(texts(newest("127.0.0.1:5000").lines),
              (std::vector<std::string>{"line 2", "line 3", "line 4", "line 5"}));
    // Closes the first service before another one opens the same file.
    service_.reset();

    HistoryLimits hourly;
    hourly.prune_period = 100ms;
    start(hourly);
    configure(true, 30);
    EXPECT_EQ(newest("127.0.0.1:5000").lines.size(), 2u);
    // A line that ages past the limit while the program runs goes at the next pass.
    append(numbered_lines("127.0.0.1:5000", 6, 1, test::days_ago_ms(31)));
    EXPECT_TRUE(test::eventually([&] { return newest("127.0.0.1:5000").lines.size() == 2u; }, 5s));
}

TEST_F(HistoryServiceTest, TheSizeCapPrunesTheOldestWithANotice) {
    HistoryLimits limits;
    // The 20 batches of 200 lines carry more than 800,000 bytes of text against a cap of 524,288,
    // so pruning has to happen on the way.
    limits.cap_bytes = 512 * 1024;
    start(limits);
    configure();
    const std::string filler(200, 'x');
    for (int b = 0; b < 20; ++b) {
        std::vector<NewLine> batch;
        for (int i = 0; i < 200; ++i)
            batch.push_back(public_line("127.0.0.1:5000", "ana", std::to_string(b * 200 + i) + " " + filler));
        ASSERT_FALSE(append(std::move(batch)));
    }
    const auto seen = notices();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0]["kind"], "pruned");
    EXPECT_GT(seen[0]["lines"].get<int>(), 0);
    const auto page = newest("127.0.0.1:5000", 1);
    // The last line is number 19 * 200 + 199 = 3999. It must survive, and more_before shows that
    // pruning did not empty the rest.
    EXPECT_EQ(page.lines[0].text, "3999 " + filler);
    EXPECT_TRUE(page.more_before);
}

// Two rooms, one flooding with long lines, against a small cap: the quiet
// room keeps every line, and only the flooding room is named, once, however
// many batches the cap cut into.
TEST_F(HistoryServiceTest, AFloodLosesItsOwnOldLinesWithOneNoticeForItsRoom) {
    HistoryLimits limits;
    limits.cap_bytes = 512 * 1024;
    start(limits);
    configure();
    const std::string quiet = "127.0.0.1:5000";
    const std::string flood = "127.0.0.1:6000";
    ASSERT_FALSE(append(numbered_lines(quiet, 0, 200)));
    const std::string long_text(4000, 'f');
    for (int b = 0; b < 40; ++b) {
        std::vector<NewLine> batch;
        for (int i = 0; i < 20; ++i)
            batch.push_back(public_line(flood, "bot", std::to_string(b * 20 + i) + " " + long_text));
        if (b % 10 == 0) batch.push_back(public_line(quiet, "ana", "sigo aquí " + std::to_string(b)));
        ASSERT_FALSE(append(std::move(batch)));
    }
    EXPECT_EQ(newest(quiet, 1000).lines.size(), 204u);
    EXPECT_EQ(newest(flood, 1).lines[0].text, "799 " + long_text);
    const auto seen = notices();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["kind"], "pruned");
    EXPECT_EQ(seen[0]["room"], flood);
    EXPECT_EQ(seen[0]["room_name"], "Sala " + flood);
    EXPECT_GT(seen[0]["lines"].get<int>(), 0);
}

// A damaged full-text index passes SQLite's quick check, and every search
// then fails: the start-up check finds it, and the index is built again from
// the lines, which all stay, in the same file.
TEST_F(HistoryServiceTest, ADamagedSearchIndexIsRebuiltAndTheLinesStay) {
    start();
    configure();
    std::vector<NewLine> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(public_line("127.0.0.1:5000", "ana",
                                    "hola palabra" + std::to_string(i) + " cosa " + std::to_string(i * 7)));
    ASSERT_FALSE(append(std::move(lines)));
    service_.reset();
    {
        SQLite::Database db(file_.string(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE lines_fts_data SET block = randomblob(length(block)) WHERE id > 10 AND id % 3 = 0");
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    {
        StoreOptions options;
        options.file = file_;
        auto damaged = HistoryStore::open(options);
        ASSERT_EQ(damaged->check(), "");  // the quick check does not see it
        try {
            damaged->search("hola", std::nullopt, std::nullopt, 10);
            FAIL() << "the damage did not reach the search";
        } catch (const StoreFailure& e) {
            EXPECT_EQ(e.kind(), FailureKind::Corrupt) << e.what();
        }
    }

    start();
    EXPECT_EQ(configure().state, HistoryState::Ready);
    EXPECT_TRUE(notices().empty());  // nothing moved aside
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    Answer<SearchPage> found;
    service_->search("hola", std::nullopt, std::nullopt, 5000, found.reply());
    auto outcome = found.get();
    ASSERT_FALSE(outcome.error) << *outcome.error;
    EXPECT_EQ(outcome.value.hits.size(), 3000u);
    Answer<SearchPage> one;
    service_->search("palabra2999", std::nullopt, std::nullopt, 10, one.reply());
    EXPECT_EQ(one.get().value.hits.size(), 1u);
    EXPECT_EQ(newest("127.0.0.1:5000", 1).lines[0].text, "hola palabra2999 cosa 20993");
}

TEST_F(HistoryServiceTest, ADamagedFileIsMovedAsideAndANewOneBegun) {
    // 4096 bytes of one letter lack the header of an SQLite database, so the file cannot be opened
    // as one.
    test::write_bytes(file_, std::string(4096, 'G'));
    start();
    EXPECT_EQ(configure().state, HistoryState::Ready);
    const auto seen = notices();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["kind"], "moved_aside");
    const auto aside = folder_.file(seen[0]["file"].get<std::string>());
    // rfind with position 0 matches at the start or not at all, which makes this a prefix test;
    // what follows the prefix is left open.
    EXPECT_EQ(aside.filename().string().rfind("history.sqlite3.damaged-", 0), 0u);
    EXPECT_EQ(test::read_bytes(aside), std::string(4096, 'G'));  // kept as it was
    EXPECT_FALSE(append(numbered_lines("127.0.0.1:5000", 0, 1)));
    EXPECT_EQ(newest("127.0.0.1:5000").lines.size(), 1u);
}

TEST_F(HistoryServiceTest, AFileThatCannotBeWrittenStopsTheHistoryWithOneNotice) {
    struct Case {
        const char* name;
        HistoryLimits limits;
        const char* reason;
    };
    // Two ways for a write to fail: a history opened read-only, and one whose file may not grow
    // past 30 pages.
    HistoryLimits read_only;
    read_only.read_only = true;
    HistoryLimits small;
    small.max_pages = 30;
    for (const auto& c : {Case{"read-only", read_only, "readonly"}, Case{"full", small, "full"}}) {
        SCOPED_TRACE(c.name);
        // An earlier session's lines.
        {
            HistoryService earlier(file_, nullptr);
            Answer<HistoryStatus> configured;
            earlier.configure(true, 365, configured.reply());
            configured.get();
            Answer<Nothing> appended;
            earlier.append(numbered_lines("127.0.0.1:5000", 0, 3), appended.reply());
            ASSERT_FALSE(appended.get().error);
        }
        // A fresh sink for each case, so that the count of one notice below does not include the
        // previous case's.
        sink_ = std::make_shared<test::RecordingSink>();
        start(c.limits);
        configure();
        const std::string filler(400, 'f');
        std::optional<std::string> refused;
        // Up to 200 batches of ten lines with 400 characters each, ending at the first refusal.
        // The full case may take several batches before it gets there.
        for (int i = 0; i < 200 && !refused; ++i)
            refused = append(std::vector<NewLine>(10, public_line("127.0.0.1:5000", "ana", filler)));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->rfind("El historial está detenido", 0), 0u) << *refused;
        // Later batches are refused without more notices; reading goes on.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(append(numbered_lines("127.0.0.1:5000", 0, 1)));
        const auto seen = notices();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0]["kind"], "stopped");
        EXPECT_EQ(seen[0]["reason"], c.reason);
        // At most 3 + 200 * 10 = 2003 lines can be in the file, so a limit of 5000 reaches back to
        // the oldest one, from the earlier session.
        EXPECT_EQ(newest("127.0.0.1:5000", 5000).lines.front().text, "line 0");
        Answer<HistoryStatus> status;
        service_->status(status.reply());
        EXPECT_EQ(status.get().value.state, HistoryState::Stopped);
        // The service goes before its file is deleted. The folder is then made again, since the
        // next case uses the same path.
        service_.reset();
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(folder_.path());
    }
}

TEST_F(HistoryServiceTest, ExportWritesThePickedFileOrLeavesNothing) {
    start();
    configure();
    append(numbered_lines("127.0.0.1:5000", 0, 2));
    Answer<std::uint64_t> exported;
    service_->export_to("127.0.0.1:5000", "", folder_.file("out.txt"), exported.reply());
    auto outcome = exported.get();
    ASSERT_FALSE(outcome.error) << *outcome.error;
    EXPECT_EQ(outcome.value, 2u);
    const auto text = test::read_bytes(folder_.file("out.txt"));
    // The second line is looked for, so an export that stopped after the first would fail.
    EXPECT_NE(text.find("<ana> line 1\n"), std::string::npos);

    Answer<std::uint64_t> nowhere;
    service_->export_to("127.0.0.1:5000", "", folder_.file("missing/out.txt"), nowhere.reply());
    outcome = nowhere.get();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->rfind("No se pudo exportar el historial", 0), 0u);
    // The export must not create the missing parent folder, or leave one behind, when it fails.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("missing")));
}

// Only the owner can read the history: a new folder, database, journal and
// export get owner-only modes under an ordinary umask, and an older, wider
// folder and database are tightened when the history opens them.
TEST_F(HistoryServiceTest, TheFolderTheDatabaseAndExportsAreTheOwnersOnly) {
    namespace fs = std::filesystem;
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
    const auto folder_only = fs::perms::owner_all;
    const auto file_only = fs::perms::owner_read | fs::perms::owner_write;
    const mode_t before = ::umask(022);
    struct Case {
        const char* name;
        bool existing;
    };
    for (const auto& c : {Case{"new", false}, Case{"existing", true}}) {
        SCOPED_TRACE(c.name);
        const auto data = folder_.file(std::string("data-") + c.name);
        file_ = data / "history.sqlite3";
        if (c.existing) {
            // As an earlier release left them: folder 0755, database and journal 0644.
            fs::create_directories(data);
            fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
            {
                SQLite::Database db(file_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                db.exec("PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1)");
            }
            test::write_bytes(data / "history.sqlite3-wal", "");
            ASSERT_EQ(mode(file_), file_only | fs::perms::group_read | fs::perms::others_read);
        }
        start();
        ASSERT_EQ(configure().state, HistoryState::Ready);
        ASSERT_FALSE(append(numbered_lines("127.0.0.1:5000", 0, 3)));
        EXPECT_EQ(mode(data), folder_only);
        for (const char* name : {"history.sqlite3", "history.sqlite3-wal", "history.sqlite3-shm"}) {
            ASSERT_TRUE(fs::exists(data / name)) << name;
            EXPECT_EQ(mode(data / name), file_only) << name;
        }
        for (const auto& entry : fs::directory_iterator(data)) EXPECT_EQ(mode(entry.path()), file_only) << entry.path();

        // An export is private too, also over an older, readable file.
        const auto out = folder_.file(std::string("export-") + c.name + ".txt");
        if (c.existing) {
            test::write_bytes(out, "old");
            fs::permissions(out, file_only | fs::perms::group_read | fs::perms::others_read);
        }
        Answer<std::uint64_t> exported;
        service_->export_to("127.0.0.1:5000", "", out, exported.reply());
        ASSERT_FALSE(exported.get().error);
        EXPECT_EQ(mode(out), file_only);
        service_.reset();
    }
    ::umask(before);
}

TEST_F(HistoryServiceTest, ClearAndSearchGoThroughTheService) {
    start();
    configure();
    append(std::vector{public_line("127.0.0.1:5000", "ana", "buscame aqui"),
                       public_line("127.0.0.1:6000", "bob", "buscame alla")});
    Answer<SearchPage> found;
    // The two empty filters leave the search open to both rooms, so each room's line is a hit.
    service_->search("buscame", std::nullopt, std::nullopt, 50, found.reply());
    EXPECT_EQ(found.get().value.hits.size(), 2u);
    Answer<Nothing> cleared;
    // Clears one room. The search afterwards must lose that room's hit and keep the other's, so
    // clearing has to reach what the search looks through as well.
    service_->clear(std::string("127.0.0.1:5000"), cleared.reply());
    EXPECT_FALSE(cleared.get().error);
    Answer<SearchPage> again;
    service_->search("buscame", std::nullopt, std::nullopt, 50, again.reply());
    const auto hits = again.get().value.hits;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line.room, "127.0.0.1:6000");
}

}  // namespace
}  // namespace velmora::history
