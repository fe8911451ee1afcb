// errors.log: entries, bounds on each report, the rate and the file's size.
#include "commands/error_log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace velmora {
namespace {

using namespace std::chrono_literals;

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Named before the log is made from it.
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("velmora-errors-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::chrono::system_clock::time_point now = std::chrono::sys_days{std::chrono::January / 4 / 2027} + 15h;
    ErrorLog log{dir / "com.velmora" / "errors.log", [this] { return now; }};
};

TEST_F(ErrorLogTest, EachReportIsAnEntryWithItsTimeAndSource) {
    EXPECT_TRUE(log.record("page", "TypeError: x is undefined\n  at draw (app.js:1:2)\n"));
    now += 1s;
    EXPECT_TRUE(log.record("host", "The page's web process ended: it crashed"));
    EXPECT_EQ(read_all(log.file()),
              "=== 2027-01-04T15:00:00Z page\nTypeError: x is undefined\n  at draw (app.js:1:2)\n"
              "=== 2027-01-04T15:00:01Z host\nThe page's web process ended: it crashed\n");
}

TEST_F(ErrorLogTest, BoundedReportKeepsLinesAndDropsWhatCouldMisleadTheReader) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"a\r\nb\tc\x1b[31m\x7f", "a\nb\tc[31m"},
        {"=== 2027 forged heading\n=== again", " === 2027 forged heading\n === again"},
        {"trailing\n\n\n", "trailing"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(bounded_report(c.in), c.out) << c.in;
}

// Arbitrary bytes, as a seeded loop: never longer than the bound, always whole
// characters when the input was, never a heading inside a report.
TEST_F(ErrorLogTest, BoundedReportHoldsItsBoundsForAnyInput) {
    std::mt19937 random(31);
    const std::string pieces[] = {"a", "=", "\n", "ñ", "★", "𝄞", "\t", "\x01", "=== ", " ", "\u200f"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const auto length = std::uniform_int_distribution<int>(0, 6000)(random);
        for (int i = 0; i < length; ++i) text += pieces[std::uniform_int_distribution<std::size_t>(0, 10)(random)];
        const auto out = bounded_report(text);
        ASSERT_LE(out.size(), kMaxErrorReport);
        ASSERT_TRUE(valid_utf8(out)) << round;
        ASSERT_EQ(out.find("\n="), std::string::npos) << round;
        ASSERT_NE(out.rfind('=', 0), 0U) << round;
    }
}

TEST_F(ErrorLogTest, KeepsTwentyReportsInAnyMinute) {
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(log.record("page", fmt::format("e{}", i)));
        now += 1s;
    }
    EXPECT_FALSE(log.record("page", "one too many"));
    now += 40s;  // a minute after the first
    EXPECT_TRUE(log.record("page", "room again"));
    EXPECT_EQ(read_all(log.file()).find("one too many"), std::string::npos);
}

TEST_F(ErrorLogTest, ALongReportIsCutAndTheFileStaysUnderItsSizeDroppingTheOldestHalf) {
    const std::string big(20'000, 'x');
    int written = 0;
    for (int i = 0; i < 400; ++i) {
        now += 4s;  // within the rate
        ASSERT_TRUE(log.record("page", fmt::format("report {}\n{}", i, big)));
        ++written;
        ASSERT_LE(std::filesystem::file_size(log.file()), kMaxErrorLogBytes);
    }
    const auto text = read_all(log.file());
    EXPECT_EQ(text.rfind("=== ", 0), 0U) << "the file starts with a whole entry";
    EXPECT_NE(text.find("report 399\n"), std::string::npos) << "the newest is kept";
    EXPECT_EQ(text.find("report 0\n"), std::string::npos) << "the oldest went";
    EXPECT_GT(text.size(), kMaxErrorLogBytes / 2 - kMaxErrorReport);
    // Each entry's report was cut to its bound.
    EXPECT_EQ(text.find(std::string(kMaxErrorReport, 'x')), std::string::npos);
}

TEST_F(ErrorLogTest, TheCommandKeepsThePagesReport) {
    auto shared = std::make_shared<ErrorLog>(dir / "errors.log", [this] { return now; });
    CommandTable table;
    add_error_commands(table, shared);
    CommandReply answer;
    ASSERT_TRUE(table.dispatch("errors:report", {{"report", "RangeError: too deep"}},
                               [&](CommandReply r) { answer = std::move(r); }));
    EXPECT_EQ(answer.value.dump(), "true");
    EXPECT_EQ(read_all(dir / "errors.log"), "=== 2027-01-04T15:00:00Z page\nRangeError: too deep\n");
    ASSERT_TRUE(table.dispatch("errors:report", {{"report", 5}}, [&](CommandReply r) { answer = std::move(r); }));
    EXPECT_TRUE(answer.error.has_value());
}

}  // namespace
}  // namespace velmora
