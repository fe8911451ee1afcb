#include <gtest/gtest.h>

#include <string>

#include "app/bridge_message.h"
#include "app/gobject_ptr.h"

namespace velmora {
namespace {

const std::string kToken(kBridgeTokenLength, 'a');

// Script messages reach the host as values of a script context; these are
// made in a context of the test's own, as WebKit hands them over.
class BridgeMessage : public ::testing::Test {
protected:
    GObjectPtr<JSCContext> js = adopt(jsc_context_new());

    GObjectPtr<JSCValue> evaluate(const std::string& source) {
        return adopt(jsc_context_evaluate(js.get(), source.c_str(), static_cast<gssize>(source.size())));
    }
    GObjectPtr<JSCValue> string(const std::string& text) { return adopt(jsc_value_new_string(js.get(), text.c_str())); }
};

TEST_F(BridgeMessage, OnlyTextStartingWithTheTokenIsRead) {
    struct Case {
        const char* source;
        const char* json;  // what follows the token, as UTF-8; null: refused as a stranger's
    } cases[] = {
        {"TOKEN + JSON.stringify({command: 'ws_active_connections', args: {}})",
         R"({"command":"ws_active_connections","args":{}})"},
        // Read by the command table, which refuses it.
        {"TOKEN + 'ñ✓ not json'", "ñ✓ not json"},
        {"'x' + TOKEN + JSON.stringify({command: 'ws_active_connections'})", nullptr},
        {"JSON.stringify({token: TOKEN, command: 'ws_active_connections'})", nullptr},
        {"({token: TOKEN, command: 'ws_active_connections'})", nullptr},
        {"new String(TOKEN + JSON.stringify({command: 'x'}))", nullptr},
        {"[TOKEN]", nullptr},
        {"42", nullptr},
        {"null", nullptr},
        {"TOKEN.slice(0, 63)", nullptr},
        {"''", nullptr},
    };
    jsc_context_set_value(js.get(), "TOKEN", string(kToken).get());
    for (const auto& c : cases) {
        auto value = evaluate(c.source);
        auto result = read_bridge_message(value.get(), kToken);
        if (c.json) {
            ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.source;
            EXPECT_EQ(std::get<std::string>(result), c.json);
        } else {
            ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(result)) << c.source;
            EXPECT_TRUE(std::get<BridgeRefusal>(result).unauthorised) << c.source;
        }
    }
}

TEST_F(BridgeMessage, LongMessagesAreRefusedByTheirPrefixOrLength) {
    jsc_context_set_value(js.get(), "TOKEN", string(kToken).get());
    // A stranger's 16 MiB message: refused for its first characters.
    auto stranger = evaluate("'{'.repeat(16 * 1024 * 1024)");
    auto refused = read_bridge_message(stranger.get(), kToken);
    ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(refused));
    EXPECT_TRUE(std::get<BridgeRefusal>(refused).unauthorised);

    // Our own page over the limit: refused for its length, before conversion.
    auto ours = evaluate("TOKEN + JSON.stringify({command: 'ws_send', args: {message: 'x'.repeat(9 * 1024 * 1024)}})");
    auto too_large = read_bridge_message(ours.get(), kToken);
    ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(too_large));
    EXPECT_FALSE(std::get<BridgeRefusal>(too_large).unauthorised);
    EXPECT_NE(std::get<BridgeRefusal>(too_large).message.find("too large"), std::string::npos);
}

}  // namespace
}  // namespace velmora
