// The history's bridge commands: arguments refused in the bridge's error
// form, answers as JSON, and the export path taken from the save dialog.
#include <gtest/gtest.h>

#include <future>
#include <random>

#include "commands/history_commands.h"
#include "history_fixtures.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class HistoryCommandsTest : public ::testing::Test {
protected:
    HistoryCommandsTest() {
        service_ = std::make_shared<history::HistoryService>(folder_.file("history.sqlite3"), nullptr);
        HistoryCommands(service_, [this](std::string suggested, auto chosen) {
            suggested_ = suggested;
            chosen(picked_);
        }).add_to(commands_);
        EXPECT_EQ(call("history_configure", {{"enabled", true}, {"retentionDays", 365}}).value["state"], "ready");
    }

    CommandReply call(const std::string& name, const json& args) {
        std::promise<CommandReply> answered;
        EXPECT_TRUE(commands_.dispatch(name, args, [&](CommandReply r) { answered.set_value(std::move(r)); }));
        auto future = answered.get_future();
        if (future.wait_for(30s) != std::future_status::ready) throw std::runtime_error("no answer");
        return future.get();
    }

    static json line(const std::string& text, const std::string& peer = "") {
        return {{"room", "127.0.0.1:5000"}, {"roomName", "Sala"}, {"peer", peer}, {"kind", "public"},
                {"sender", "ana"},          {"outgoing", false},  {"text", text}, {"plain", text},
                {"time", 1'700'000'000'000}};
    }

    test::TempFolder folder_;
    std::shared_ptr<history::HistoryService> service_;
    CommandTable commands_;
    std::optional<std::filesystem::path> picked_;
    std::string suggested_;
};

TEST_F(HistoryCommandsTest, CallsTheHistoryCannotTakeAreRefusedWithTheReason) {
    auto with = [](const char* key, json value) {
        auto l = line("x");
        l[key] = std::move(value);
        return json{{"lines", json::array({l})}};
    };
    struct Case {
        std::string command;
        json args;
        std::string names;  // the refused key, as the error text names it
    };
    const Case cases[] = {
        {"history_append", json::object(), "`lines`"},
        {"history_append", {{"lines", "no"}}, "`lines`"},
        {"history_append", {{"lines", json::array({1})}}, "`lines`"},
        {"history_append", with("kind", "shout"), "`kind`"},
        {"history_append", with("time", 1.5), "`time`"},
        {"history_append", with("outgoing", "yes"), "`outgoing`"},
        {"history_append", with("text", std::string(kMaxLineText + 1, 'a')), "`text`"},
        {"history_append", json{{"lines", json(kMaxAppendLines + 1, line("x"))}}, "`lines`"},
        {"history_read", {{"room", "r"}, {"peer", ""}, {"limit", 0}}, "`limit`"},
        {"history_read", {{"room", "r"}, {"peer", ""}, {"limit", 10}, {"before", 5}, {"after", 2}}, "`after`"},
        {"history_search", {{"query", std::string(kMaxQuery + 1, 'q')}, {"limit", 10}}, "`query`"},
        {"history_configure", {{"enabled", true}, {"retentionDays", -1}}, "`retentionDays`"},
        {"history_clear", {{"room", 5}}, "`room`"},
    };
    for (const auto& c : cases) {
        const auto reply = call(c.command, c.args);
        ASSERT_TRUE(reply.error) << c.command << " " << c.args.dump().substr(0, 200);
        EXPECT_NE(reply.error->find(c.names), std::string::npos) << *reply.error;
        EXPECT_NE(reply.error->find(c.command), std::string::npos) << *reply.error;
    }
    EXPECT_EQ(call("history_read", {{"room", "127.0.0.1:5000"}, {"peer", ""}, {"limit", 10}}).value["lines"].size(),
              0u);
}

TEST_F(HistoryCommandsTest, AppendsAreReadFromTheCallsTextAsThePageSendsIt) {
    auto send = [&](std::string text) {
        std::promise<CommandReply> answered;
        commands_.dispatch_call(std::move(text), [&](CommandReply r) { answered.set_value(std::move(r)); });
        auto future = answered.get_future();
        if (future.wait_for(30s) != std::future_status::ready) throw std::runtime_error("no answer");
        return future.get();
    };
    const json batch = {{"command", "history_append"}, {"args", {{"lines", json::array({line("uno"), line("dos")})}}}};
    EXPECT_FALSE(send(batch.dump()).error);
    // Broken or refused calls are answered in the bridge's own words, and keep nothing.
    EXPECT_EQ(send(R"({"command":"history_append","args":{"lines":[)").error, "bridge message is not a JSON object");
    auto bad = batch;
    bad["args"]["lines"][1]["kind"] = "shout";
    EXPECT_NE(send(bad.dump()).error->find("invalid args `kind` for command `history_append`"), std::string::npos);
    const auto page = call("history_read", {{"room", "127.0.0.1:5000"}, {"peer", ""}, {"limit", 10}}).value;
    ASSERT_EQ(page["lines"].size(), 2u);
    EXPECT_EQ(page["lines"][1]["text"], "dos");
}

TEST_F(HistoryCommandsTest, LinesGoInAndComeBackAsJson) {
    ASSERT_FALSE(call("history_append", {{"lines", json::array({line("hola mundo"), line("adiós mundo")})}}).error);
    const auto page = call("history_read", {{"room", "127.0.0.1:5000"}, {"peer", ""}, {"limit", 1}}).value;
    ASSERT_EQ(page["lines"].size(), 1u);
    const auto& newest = page["lines"][0];
    EXPECT_EQ(newest["text"], "adiós mundo");
    EXPECT_EQ(newest["room_name"], "Sala");
    EXPECT_EQ(newest["kind"], "public");
    EXPECT_EQ(newest["time"], 1'700'000'000'000);
    EXPECT_EQ(page["more_before"], true);
    EXPECT_EQ(page["more_after"], false);
    const auto earlier =
        call("history_read",
             {{"room", "127.0.0.1:5000"}, {"peer", ""}, {"limit", 5}, {"after", newest["id"].get<int>() - 1}})
            .value;
    EXPECT_EQ(earlier["lines"].size(), 1u);

    const auto found = call("history_search", {{"query", "adios"}, {"limit", 10}}).value;
    ASSERT_EQ(found["hits"].size(), 1u);
    EXPECT_EQ(found["hits"][0]["plain"], "adiós mundo");
    EXPECT_EQ(found["hits"][0]["ranges"], json::parse("[[0,5]]"));
    EXPECT_EQ(found["more"], false);
    EXPECT_EQ(call("history_search", {{"query", "mundo"}, {"room", "127.0.0.1:9"}, {"limit", 10}}).value["hits"].size(),
              0u);

    const auto status = call("history_status", json::object()).value;
    EXPECT_EQ(status["state"], "ready");
    EXPECT_EQ(status["lines"], 2);
    EXPECT_EQ(status["reason"], nullptr);

    ASSERT_FALSE(call("history_clear", json::object()).error);
    EXPECT_EQ(call("history_status", json::object()).value["lines"], 0);
}

TEST_F(HistoryCommandsTest, ExportWritesWhereThePersonChose) {
    call("history_append", {{"lines", json::array({line("una línea")})}});
    // Cancelled: nothing written.
    auto reply = call("history_export", {{"room", "127.0.0.1:5000"}, {"peer", ""}, {"name", "../Sala: a/b"}});
    EXPECT_EQ(reply.value, nlohmann::ordered_json::parse(R"({"saved":false,"lines":0})"));
    EXPECT_EQ(suggested_, "_Sala_ a_b.txt");

    picked_ = folder_.file("sala.txt");
    reply = call("history_export", {{"room", "127.0.0.1:5000"}, {"peer", ""}, {"name", "Sala"}});
    ASSERT_FALSE(reply.error) << *reply.error;
    EXPECT_EQ(reply.value, nlohmann::ordered_json::parse(R"({"saved":true,"lines":1})"));
    EXPECT_NE(test::read_bytes(*picked_).find("<ana> una línea\n"), std::string::npos);
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The proposed file name: no path parts or controls, and cut between characters.
TEST(ExportFileName, IsAWholeNameOfWholeCharacters) {
    struct Case {
        std::string room;
        std::string name;
    };
    const Case cases[] = {
        {"Sala", "Sala.txt"},
        {"../Sala: a/b", "_Sala_ a_b.txt"},
        {"", "historial.txt"},
        {"Sala\x1b[2J\r\nx", "Sala [2J  x.txt"},
        {repeat("a", 1) + repeat("ñ", 100),
         repeat("a", 1) + repeat("ñ", 59) + ".txt"},  // 120 bytes would end inside a ñ
        {std::string(119, 'x') + "😀", std::string(119, 'x') + ".txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_file_name(c.room), c.name) << testing::PrintToString(c.room);
}

bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto u = static_cast<unsigned char>(text[i]);
        const std::size_t n = u < 0x80 ? 1 : (u >> 5) == 0x6 ? 2 : (u >> 4) == 0xE ? 3 : (u >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(ExportFileName, AnyRoomNameGivesABoundedNameOfWholeCharacters) {
    std::mt19937 random(20270104);
    const std::vector<std::string> pieces{
        "a", "Z", " ", ".", "/", ":", "\\", "ñ", "€", "😀", "\x1b", "\n", std::string(1, '\0')};
    std::uniform_int_distribution<std::size_t> length(0, 200);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < 3000; ++i) {
        std::string room;
        for (std::size_t k = length(random); k > 0; --k) room += pieces[pick(random)];
        const auto name = export_file_name(room);
        SCOPED_TRACE(testing::PrintToString(room));
        EXPECT_TRUE(valid_utf8(name)) << testing::PrintToString(name);
        EXPECT_LE(name.size(), kMaxExportNameBytes + 4);
        EXPECT_TRUE(name.ends_with(".txt"));
        EXPECT_EQ(name.find_first_of(std::string("/:\\\0\n\x1b", 6)), std::string::npos)
            << testing::PrintToString(name);
    }
}

}  // namespace
}  // namespace velmora
