/*
 * Checks how message text from the page becomes a command call, and what the token guarding it
 * looks like. read_bridge_call takes the text and the expected token and returns either a
 * BridgeCall or a BridgeRefusal with a message. The refusal's unauthorised flag separates a
 * missing or wrong token from a message that is malformed or names no usable command.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/bridge_envelope.h"

namespace velmora {
namespace {

// Hex digits need no escaping, so the token can be spliced straight into the JSON texts below.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// The wrong token drops the first character and appends an x, so it keeps the right length of 32
// and only its content can give it away.
TEST(BridgeEnvelope, AcceptsOnlyWellFormedCallsCarryingTheToken) {
    struct Case {
        std::string text;
        bool accepted;
        bool unauthorised;
        const char* why;
    } cases[] = {
        {R"({"token":")" + kToken + R"(","command":"ws_send","args":{"connectionId":"a","message":"b"}})", true, false, "good"},
        {R"({"token":")" + kToken + R"(","command":"ws_active_connections"})", true, false, "args may be absent"},
        {R"({"command":"ws_send","args":{}})", false, true, "no token"},
        {R"({"token":"","command":"ws_send"})", false, true, "empty token"},
        {R"({"token":")" + kToken.substr(1) + R"(x","command":"ws_send"})", false, true, "wrong token"},
        {R"({"token":7,"command":"ws_send"})", false, true, "token of the wrong type"},
        {R"({"token":")" + kToken + R"("})", false, false, "no command"},
        {R"({"token":")" + kToken + R"(","command":""})", false, false, "empty command"},
        {R"({"token":")" + kToken + R"(","command":5})", false, false, "command of the wrong type"},
        {"not json at all", false, false, "not JSON"},
        {R"(["token"])", false, false, "not an object"},
        {"", false, false, "empty"},
    };
    for (const auto& c : cases) {
        auto result = read_bridge_call(c.text, kToken);
        if (c.accepted) {
            EXPECT_TRUE(std::holds_alternative<BridgeCall>(result)) << c.why;
        } else {
            // Stops the test on the wrong alternative, because std::get would throw on the lines
            // that follow.
            ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(result)) << c.why;
            EXPECT_EQ(std::get<BridgeRefusal>(result).unauthorised, c.unauthorised) << c.why;
            EXPECT_FALSE(std::get<BridgeRefusal>(result).message.empty()) << c.why;
        }
    }
}

TEST(BridgeEnvelope, ArgsArePassedThroughAndMissingArgsBecomeAnEmptyObject) {
    auto with = std::get<BridgeCall>(read_bridge_call(
        R"({"token":")" + kToken + R"(","command":"discover_rooms","args":{"seeds":["127.0.0.1:1"]}})", kToken));
    EXPECT_EQ(with.command, "discover_rooms");
    EXPECT_EQ(with.args["seeds"][0], "127.0.0.1:1");
    // A null args counts as absent, so a command can look up keys without first testing for an
    // object.
    auto without = std::get<BridgeCall>(read_bridge_call(R"({"token":")" + kToken + R"(","command":"x","args":null})", kToken));
    EXPECT_TRUE(without.args.is_object());
    EXPECT_TRUE(without.args.empty());
}

TEST(BridgeEnvelope, VeryLargeMessagesAreRefusedWithoutParsing) {
    std::string huge = R"({"token":")" + kToken + R"(","command":"ws_send","args":{"connectionId":"a","message":")";
    // Adds 10,485,760 bytes. The JSON is well formed and the token is right, which leaves size as
    // the only ground for refusal.
    huge.append(10u << 20, 'x');
    huge += R"("}})";
    auto result = read_bridge_call(huge, kToken);
    ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(result));
    EXPECT_NE(std::get<BridgeRefusal>(result).message.find("too large"), std::string::npos);
}

TEST(BridgeEnvelope, TokensAreLongRandomAndDifferEachTime) {
    auto a = make_bridge_token();
    auto b = make_bridge_token();
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    // Finding no other character means that all 64 are lower-case hex digits, enough for 32 bytes.
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace velmora
