// The injected scripts: every mark of their sources filled, the token only in
// what is injected, as a JavaScript string literal.
#include "app/page_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmora {
namespace {

// The first mark left in a script (__VELMORA_NAME__), or "" when none is.
// Scanned by hand: std::regex makes GCC 12 warn maybe-uninitialized inside
// its own code under the sanitizers, and -Werror stops that build.
std::string first_mark(const std::string& script) {
    constexpr std::string_view start = "__VELMORA_";
    for (auto at = script.find(start); at != std::string::npos; at = script.find(start, at + 1)) {
        auto end = at + start.size();
        while (end < script.size() && ((script[end] >= 'A' && script[end] <= 'Z') || script[end] == '_')) ++end;
        const auto mark = script.substr(at, end - at);
        if (mark.size() > start.size() + 2 && mark.ends_with("__")) return mark;
    }
    return {};
}

TEST(PageScripts, EveryMarkIsFilled) {
    const std::pair<const char*, std::string> scripts[] = {
        {"bridge", bridge_script()},
        {"bridge port", bridge_port_script("token")},
        {"link watcher", link_watcher_script()},
    };
    for (const auto& [name, script] : scripts) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(script.empty());
        EXPECT_EQ(first_mark(script), "");
    }
    EXPECT_NE(bridge_script().find(std::string("'") + kBridgeCallEvent + "'"), std::string::npos);
    EXPECT_NE(bridge_port_script("t").find(std::string("handlers.") + kBridgeHandlerName + ";"), std::string::npos);
}

struct TokenCase {
    std::string token;
    std::string literal;
};

TEST(PageScripts, TheTokenGoesInAsAStringLiteral) {
    const TokenCase cases[] = {
        {"0123abcd", "\"0123abcd\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"</script>", "\"</script>\""},
        {"__VELMORA_CALL_EVENT__", "\"__VELMORA_CALL_EVENT__\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const auto script = bridge_port_script(c.token);
        EXPECT_NE(script.find("var TOKEN = " + c.literal + ";"), std::string::npos);
    }
    // The other scripts never carry it.
    EXPECT_EQ(bridge_script().find("TOKEN"), std::string::npos);
    EXPECT_EQ(link_watcher_script().find("TOKEN"), std::string::npos);
}

}  // namespace
}  // namespace velmora
