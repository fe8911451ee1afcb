// What a person types becomes a query that cannot act as syntax, and the
// index's highlight markers become ranges the interface can draw.
#include <gtest/gtest.h>

#include <random>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "history/search_text.h"

namespace velmora::history {
namespace {

TEST(MatchQuery, EveryWordIsAQuotedPrefix) {
    struct Case {
        std::string typed;
        std::string query;
    };
    const Case cases[] = {
        {"hola", R"("hola"*)"},
        {"  hola   mundo ", R"("hola"* "mundo"*)"},
        {"", ""},
        {" \t\n ", ""},
        // Query syntax typed by a person is only text.
        {R"(say "hi")", R"("say"* """hi"""*)"},
        {"a OR b NOT c", R"("a"* "OR"* "b"* "NOT"* "c"*)"},
        {"NEAR(a b) col:x * ^x", R"q("NEAR(a"* "b)"* "col:x"* "*"* "^x"*)q"},
        {"café ñandú", R"("café"* "ñandú"*)"},
        // NUL and other control characters are blanks, never part of a word.
        {std::string("ho\0la", 5), R"("ho"* "la"*)"},
        {std::string("\0", 1), ""},
        {"hola\x1b[31m", R"("hola"* "[31m"*)"},
        {"a\x7f"
         "b\x01"
         "c",
         R"("a"* "b"* "c"*)"},
        {"a\xc2\x9b"
         "b",
         R"("a"* "b"*)"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_match_query(c.typed), c.query) << c.typed;
}

TEST(MatchQuery, LongQueriesKeepTheirFirstSixteenWords) {
    std::string typed;
    for (int i = 0; i < 40; ++i) {
        typed += 'w';
        typed += std::to_string(i);
        typed += ' ';
    }
    const auto query = to_match_query(typed);
    EXPECT_NE(query.find(R"("w15"*)"), std::string::npos);
    EXPECT_EQ(query.find(R"("w16"*)"), std::string::npos);
}

TEST(ReadHighlight, RangesCountUtf16Units) {
    struct Case {
        std::string marked;
        std::string plain;
        std::vector<Range> ranges;
    };
    const Case cases[] = {
        {"hola \x01mundo\x02", "hola mundo", {{5, 10}}},
        {"\x01"
         "a\x02 b \x01"
         "c\x02",
         "a b c",
         {{0, 1}, {4, 5}}},
        // é is two UTF-8 bytes but one unit; 😀 is four bytes and two units.
        {"café \x01"
         "ñandú\x02 😀 \x01x\x02",
         "café ñandú 😀 x",
         {{5, 10}, {14, 15}}},
        // Touching matches read as one stretch; empty ones are dropped.
        {"\x01"
         "ab\x02\x01"
         "cd\x02 \x01\x02",
         "abcd ",
         {{0, 4}}},
        {"no match", "no match", {}},
    };
    for (const auto& c : cases) {
        const auto read = read_highlight(c.marked);
        EXPECT_EQ(read.plain, c.plain);
        EXPECT_EQ(read.ranges, c.ranges) << c.plain;
    }
}

TEST(WithoutControls, ControlCharactersBecomeBlanks) {
    EXPECT_EQ(without_controls(std::string("a\x01"
                                           "b\x02"
                                           "c\td\x7f"
                                           "é")),
              "a b c d é");
    // C1 (the terminal's one-byte CSI among them) too; other characters of that block stay.
    EXPECT_EQ(without_controls("a\xc2\x9b"
                               "31mb\xc2\x85"
                               "c\xc2\xa0"
                               "d"),
              "a 31mb c\xc2\xa0"
              "d");
    EXPECT_EQ(without_controls(std::string("x\0y\r\nz", 6)), "x y  z");
}

// Whatever is typed or said, the query holds no control character and the
// cleaned text no C0, DEL or C1 character.
TEST(WithoutControls, AnyTextComesOutWithoutControlCharacters) {
    std::mt19937 random(20270104);
    std::uniform_int_distribution<std::size_t> length(0, 60);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        const std::size_t n = length(random);
        for (std::size_t k = 0; k < n; ++k) text.push_back(static_cast<char>(byte(random)));
        for (const auto& out : {without_controls(text), to_match_query(text)}) {
            for (std::size_t k = 0; k < out.size(); ++k) {
                const auto u = static_cast<unsigned char>(out[k]);
                ASSERT_FALSE(u < 0x20 || u == 0x7F) << testing::PrintToString(text);
                if (u == 0xC2 && k + 1 < out.size()) {
                    const auto next = static_cast<unsigned char>(out[k + 1]);
                    ASSERT_FALSE(next >= 0x80 && next <= 0x9F) << testing::PrintToString(text);
                }
            }
        }
    }
}

// Whatever a person types, as a seeded loop over pieces of query syntax and
// Unicode: the query is at most sixteen quoted prefix terms, each with its
// quotes doubled, and a full-text index takes it without a syntax error.
TEST(MatchQuery, AnyTypedTextIsQuotedTermsTheIndexAccepts) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE VIRTUAL TABLE t USING fts5(text)");
    db.exec("INSERT INTO t(text) VALUES ('hola mundo')");
    const std::string pieces[] = {
        "a",  "hola", " ",  "  ",           "\"",           "\"\"", "*",    "^",    "(",        ")", ":",
        "-",  "+",    "OR", "AND",          "NOT",          "NEAR", "col:", "{",    "}",        ",", "\t",
        "\n", "ñ",    "😀",  "\xe2\x80\x8f", "\xe2\x80\x8d", "\x01", "\x7f", "\xff", "\xc2\x9b", "'"};
    std::mt19937 random(31);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string typed;
        for (std::size_t n = length(random); n > 0; --n) typed += pieces[pick(random)];
        const auto query = to_match_query(typed);
        // Terms: '"' + text with doubled quotes + '"*', one space apart.
        std::size_t terms = 0;
        for (std::size_t at = 0; at < query.size(); ++terms) {
            ASSERT_EQ(query[at], '"') << testing::PrintToString(typed);
            std::size_t k = at + 1;
            for (;;) {
                ASSERT_LT(k, query.size()) << testing::PrintToString(typed);
                if (query[k] == '"') {
                    if (k + 1 < query.size() && query[k + 1] == '"') {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            ASSERT_LT(k + 1, query.size());
            ASSERT_EQ(query[k + 1], '*') << testing::PrintToString(typed);
            at = k + 2;
            if (at < query.size()) {
                ASSERT_EQ(query[at], ' ') << testing::PrintToString(typed);
                ++at;
            }
        }
        ASSERT_LE(terms, 16U);
        if (query.empty()) continue;
        SQLite::Statement search(db, "SELECT count(*) FROM t WHERE t MATCH ?");
        search.bind(1, query);
        ASSERT_NO_THROW(search.executeStep()) << testing::PrintToString(typed) << " -> " << query;
    }
}

}  // namespace
}  // namespace velmora::history
