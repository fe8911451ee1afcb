// The command table reading a call's text: commands that read their call
// themselves get it unread, the others their parsed arguments; a call that
// cannot be read, or names no command, is answered with why.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bridge/bridge_envelope.h"
#include "bridge/command_table.h"

namespace velmora {
namespace {

class CommandTableTest : public ::testing::Test {
protected:
    CommandTableTest() {
        table_.add("echo", [](const CommandArgs& args, const ReplyFn& reply) {
            reply(CommandReply::ok(nlohmann::ordered_json{{"said", args.string("text")}}));
        });
        table_.add_text("keep", [this](std::string call, const ReplyFn& reply) {
            kept_ = std::move(call);
            reply(CommandReply::ok());
        });
    }

    CommandReply call(std::string text) {
        std::optional<CommandReply> answer;
        int answers = 0;
        table_.dispatch_call(std::move(text), [&](CommandReply r) {
            ++answers;
            answer = std::move(r);
        });
        EXPECT_EQ(answers, 1);
        return answer.value_or(CommandReply::fail("no answer"));
    }

    CommandTable table_;
    std::optional<std::string> kept_;
};

TEST_F(CommandTableTest, TextCommandsGetTheCallUnreadAndOthersTheirArguments) {
    const std::string keep = R"({"command":"keep","args":{"lines":[{"text":"hola"}]}})";
    EXPECT_FALSE(call(keep).error);
    EXPECT_EQ(kept_, keep);

    EXPECT_EQ(call(R"({"command":"echo","args":{"text":"hola"}})").value, nlohmann::ordered_json({{"said", "hola"}}));
    EXPECT_NE(call(R"({"command":"echo","args":{}})").error->find("`text`"), std::string::npos);

    // The command named after the arguments: read whole, then handed over as text.
    kept_.reset();
    EXPECT_FALSE(call(R"({"args":{"lines":[]},"command":"keep"})").error);
    ASSERT_TRUE(kept_);
    EXPECT_EQ(parse_bridge_call(*kept_).index(), 0u);
    EXPECT_EQ(std::get<BridgeCall>(parse_bridge_call(*kept_)).command, "keep");
    // So is a call made with its arguments already read.
    kept_.reset();
    ASSERT_TRUE(table_.dispatch("keep", nlohmann::json{{"lines", 1}}, [](CommandReply) {}));
    EXPECT_EQ(std::get<BridgeCall>(parse_bridge_call(*kept_)).args, nlohmann::json({{"lines", 1}}));
}

TEST_F(CommandTableTest, CallsThatCannotBeReadOrNameNoCommandAreRefused) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"command":"nada","args":{}})", "command nada not found"},
        {R"({"command":"echo")", "bridge message is not a JSON object"},
        {"not json", "bridge message is not a JSON object"},
        {R"({"command":""})", "bridge message names no command"},
        {R"({"command":5,"args":{}})", "bridge message names no command"},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.text).error, c.error) << c.text;
    EXPECT_FALSE(kept_);
    // A text command reads (and refuses) a broken call itself.
    EXPECT_FALSE(call(R"({"command":"keep")").error);
    EXPECT_EQ(kept_, R"({"command":"keep")");
}

}  // namespace
}  // namespace velmora
