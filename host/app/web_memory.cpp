#include "app/web_memory.h"

#include <charconv>
#include <string_view>

namespace velmora {

namespace {

// With a room open the web process holds about 40 MiB of its own, 50 once
// the room's 150 lines are drawn. Caches are dropped once a flood (or many
// rooms and pictures) has taken it above 30 % of the limit, and then at each
// 10-s check until it is back below. Only a flood's peak reaches the strict
// level, where script garbage and compiled code go too.
constexpr double kConservativeFraction = 0.3;
constexpr double kStrictFraction = 0.95;
constexpr double kPollSeconds = 10;

WebMemoryPolicy policy_with_limit(unsigned limit_mib) {
    return WebMemoryPolicy{limit_mib, kConservativeFraction, kStrictFraction, kPollSeconds};
}

}  // namespace

WebMemorySetting web_memory_setting(const char* value) {
    const std::string_view text = value ? value : "";
    if (text.empty()) return {policy_with_limit(kDefaultWebMemoryLimitMiB), {}};
    if (text == "off") return {std::nullopt, {}};
    unsigned limit = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (error == std::errc{} && end == text.data() + text.size() && limit >= kMinWebMemoryLimitMiB &&
        limit <= kMaxWebMemoryLimitMiB)
        return {policy_with_limit(limit), {}};
    return {policy_with_limit(kDefaultWebMemoryLimitMiB),
            "VELMORA_WEB_MEMORY_LIMIT=" + std::string(text) + " is neither a size in MiB (" +
                std::to_string(kMinWebMemoryLimitMiB) + "-" + std::to_string(kMaxWebMemoryLimitMiB) +
                ") nor off; using " + std::to_string(kDefaultWebMemoryLimitMiB)};
}

MemoryPressureSettingsPtr memory_pressure_settings(const WebMemoryPolicy& policy) {
    MemoryPressureSettingsPtr settings(webkit_memory_pressure_settings_new());
    webkit_memory_pressure_settings_set_memory_limit(settings.get(), policy.limit_mib);
    // Each threshold must stay below the next at every step: raise the strict
    // one first, then place the conservative one under it.
    webkit_memory_pressure_settings_set_strict_threshold(settings.get(), policy.strict);
    webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), policy.conservative);
    webkit_memory_pressure_settings_set_poll_interval(settings.get(), policy.poll_seconds);
    return settings;
}

}  // namespace velmora
