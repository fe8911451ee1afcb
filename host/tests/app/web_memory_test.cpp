#include "app/web_memory.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct SettingCase {
    const char* value;
    std::optional<unsigned> limit;  // empty: the engine's own policy
    bool problem;
};

TEST(WebMemory, ReadsTheSetting) {
    const SettingCase cases[] = {
        {nullptr, kDefaultWebMemoryLimitMiB, false},
        {"", kDefaultWebMemoryLimitMiB, false},
        {"off", std::nullopt, false},
        {"64", 64, false},
        {"350", 350, false},
        {"65536", 65536, false},
        // Not understood: the default, and a word about it.
        {"63", kDefaultWebMemoryLimitMiB, true},
        {"0", kDefaultWebMemoryLimitMiB, true},
        {"65537", kDefaultWebMemoryLimitMiB, true},
        {"99999999999999999999", kDefaultWebMemoryLimitMiB, true},
        {"-200", kDefaultWebMemoryLimitMiB, true},
        {"200MiB", kDefaultWebMemoryLimitMiB, true},
        {" 200", kDefaultWebMemoryLimitMiB, true},
        {"OFF", kDefaultWebMemoryLimitMiB, true},
        {"no", kDefaultWebMemoryLimitMiB, true},
    };
    for (const auto& c : cases) {
        const auto setting = web_memory_setting(c.value);
        const std::string shown = c.value ? c.value : "(unset)";
        ASSERT_EQ(setting.policy.has_value(), c.limit.has_value()) << shown;
        if (c.limit) {
            EXPECT_EQ(setting.policy->limit_mib, *c.limit) << shown;
        }
        EXPECT_EQ(!setting.problem.empty(), c.problem) << shown << ": " << setting.problem;
        if (c.problem) {
            EXPECT_NE(setting.problem.find("VELMORA_WEB_MEMORY_LIMIT=" + shown), std::string::npos);
        }
    }
}

TEST(WebMemory, DefaultDropsCachesWellAboveWhatAStartedPageHolds) {
    const auto policy = *web_memory_setting(nullptr).policy;
    // About 40 MiB at start with a room open, under 60 in a busy room.
    EXPECT_DOUBLE_EQ(policy.limit_mib * policy.conservative, 60.0);
    EXPECT_LT(policy.conservative, policy.strict);
    EXPECT_LT(policy.strict, 1.0);
    EXPECT_DOUBLE_EQ(policy.poll_seconds, 10.0);
}

TEST(WebMemory, EngineSettingsCarryThePolicy) {
    for (const unsigned limit : {64u, kDefaultWebMemoryLimitMiB, 65536u}) {
        const auto policy = *web_memory_setting(std::to_string(limit).c_str()).policy;
        auto settings = memory_pressure_settings(policy);
        EXPECT_EQ(webkit_memory_pressure_settings_get_memory_limit(settings.get()), limit);
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_conservative_threshold(settings.get()),
                         policy.conservative);
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_strict_threshold(settings.get()), policy.strict);
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(settings.get()), policy.poll_seconds);
        // Never the engine's last resort of ending the page's process.
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_kill_threshold(settings.get()), 0.0);
    }
}

TEST(WebMemory, TheWebContextTakesTheSettings) {
    // An engine without the construct property would drop the settings with only a warning.
    auto* klass = static_cast<GObjectClass*>(g_type_class_ref(WEBKIT_TYPE_WEB_CONTEXT));
    GParamSpec* property = g_object_class_find_property(klass, "memory-pressure-settings");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->value_type, WEBKIT_TYPE_MEMORY_PRESSURE_SETTINGS);
    EXPECT_TRUE(property->flags & G_PARAM_CONSTRUCT_ONLY);
    g_type_class_unref(klass);
}

}  // namespace
}  // namespace velmora
