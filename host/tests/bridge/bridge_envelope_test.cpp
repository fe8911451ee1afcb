/*
 * Checks how a bridge message is admitted: the text must begin with the token, and what follows
 * must be a JSON object naming a command. Results are a variant of call or refusal, and the
 * refusal's flag tells a missing or wrong token from a bad body. The peek at the command is tested
 * apart, on text without a token, as is the making of new tokens.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bridge/bridge_envelope.h"

namespace velmora {
namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The flag follows the first check that fails. With an extra "0" after the token the prefix still
// matches, so the body read is 0{...}, which is bad JSON but not unauthorised. The wrong token
// drops the first digit and adds an x, so it keeps the right length and differs only in content.
TEST(BridgeEnvelope, AcceptsOnlyWellFormedCallsAfterTheToken) {
    struct Case {
        std::string text;
        bool accepted;
        bool unauthorised;
        const char* why;
    } cases[] = {
        {kToken + R"({"command":"ws_send","args":{"connectionId":"a","message":"b"}})", true, false, "good"},
        {kToken + R"({"command":"ws_active_connections"})", true, false, "args may be absent"},
        {R"({"command":"ws_send","args":{}})", false, true, "no token"},
        {R"({"token":")" + kToken + R"(","command":"ws_send"})", false, true, "token inside the JSON"},
        {kToken.substr(1) + R"(x{"command":"ws_send"})", false, true, "wrong token"},
        {kToken.substr(0, 10), false, true, "a piece of the token"},
        {kToken + "0" + R"({"command":"ws_send"})", false, false, "longer token: the rest is not JSON"},
        {kToken + R"({})", false, false, "no command"},
        {kToken + R"({"command":""})", false, false, "empty command"},
        {kToken + R"({"command":5})", false, false, "command of the wrong type"},
        {kToken + "not json at all", false, false, "not JSON"},
        {kToken + R"(["command"])", false, false, "not an object"},
        {kToken, false, false, "the token alone"},
        {"", false, true, "empty"},
    };
    for (const auto& c : cases) {
        auto result = read_bridge_call(c.text, kToken);
        if (c.accepted) {
            EXPECT_TRUE(std::holds_alternative<BridgeCall>(result)) << c.why;
        } else {
            // ASSERT and not EXPECT, because std::get on the other alternative would throw; a
            // failure here also ends the remaining cases.
            ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(result)) << c.why;
            EXPECT_EQ(std::get<BridgeRefusal>(result).unauthorised, c.unauthorised) << c.why;
            EXPECT_FALSE(std::get<BridgeRefusal>(result).message.empty()) << c.why;
        }
    }
}

TEST(BridgeEnvelope, ArgsArePassedThroughAndMissingArgsBecomeAnEmptyObject) {
    // std::get throws if the call was refused, which fails the test without a separate check.
    auto with = std::get<BridgeCall>(
        read_bridge_call(kToken + R"({"command":"discover_rooms","args":{"seeds":["127.0.0.1:1"]}})", kToken));
    EXPECT_EQ(with.command, "discover_rooms");
    EXPECT_EQ(with.args["seeds"][0], "127.0.0.1:1");
    // Here args is present but null; it must still read as an empty object, so that commands can
    // look up keys in it.
    auto without = std::get<BridgeCall>(read_bridge_call(kToken + R"({"command":"x","args":null})", kToken));
    EXPECT_TRUE(without.args.is_object());
    EXPECT_TRUE(without.args.empty());
}

TEST(BridgeEnvelope, VeryLargeMessagesAreRefusedWithoutParsing) {
    // The message is valid apart from its size: 10u << 20 is 10,485,760 letters, plus the
    // envelope. Checking for "too large" below proves that size, and not syntax, caused the
    // refusal.
    std::string huge = kToken + R"({"command":"ws_send","args":{"connectionId":"a","message":")";
    huge.append(10u << 20, 'x');
    huge += R"("}})";
    auto result = read_bridge_call(huge, kToken);
    ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(result));
    EXPECT_NE(std::get<BridgeRefusal>(result).message.find("too large"), std::string::npos);

    // Without the token, size does not matter: the prefix decides.
    auto stranger = read_bridge_call(std::string(10u << 20, '{'), kToken);
    ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(stranger));
    EXPECT_TRUE(std::get<BridgeRefusal>(stranger).unauthorised);
}

// An empty result does not mean a bad call: with args first the JSON is valid, yet nothing is
// peeked, and the caller has to parse it whole. The first case is cut off inside its array and
// still gives its command, so reading stops once the name is known.
TEST(BridgeEnvelope, TheCommandIsPeekedOnlyWhenItIsTheFirstKey) {
    struct Case {
        std::string json;
        std::optional<std::string> command;
    } cases[] = {
        {R"({"command":"history_append","args":{"lines":[)", "history_append"},  // the rest is not read
        {R"( { "command" : "año" , "args":{}})", "año"},
        {R"({"args":{},"command":"history_append"})", std::nullopt},
        {R"({"command":5})", std::nullopt},
        {R"({"command":""})", std::nullopt},
        {R"({"command":{"x":"y"}})", std::nullopt},
        {R"(["command","x"])", std::nullopt},
        {R"("command")", std::nullopt},
        {"", std::nullopt},
        {"{", std::nullopt},
    };
    // Optionals are compared, so an empty command must give no value at all, not an empty string.
    for (const auto& c : cases) EXPECT_EQ(peek_bridge_command(c.json), c.command) << c.json;
}

TEST(BridgeEnvelope, TokensAreLongRandomAndDifferEachTime) {
    auto a = make_bridge_token();
    auto b = make_bridge_token();
    EXPECT_EQ(a.size(), kBridgeTokenLength);
    EXPECT_NE(a, b);
    // npos means that no character falls outside the lowercase hex digits.
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace velmora
