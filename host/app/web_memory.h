#pragma once

#include <memory>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

namespace velmora {

// When the web process gives memory back. WebKit checks the process's own
// memory (its private anonymous pages) every `poll_seconds`; above
// `conservative` × `limit_mib` it drops the caches it can rebuild (text
// widths and line breaks, glyphs, font data, selector results), above
// `strict` × `limit_mib` it also collects the script heap's garbage and drops
// compiled script code. After a flood of distinct lines those caches and the
// heap pages under them kept 40-60 MiB that nothing would reuse.
struct WebMemoryPolicy {
    unsigned limit_mib = 0;
    double conservative = 0;
    double strict = 0;
    double poll_seconds = 0;
};

struct WebMemorySetting {
    // Empty: the engine's own policy (it drops caches only above about
    // 1 GiB, so what a flood leaves stays).
    std::optional<WebMemoryPolicy> policy;
    // Set when the value was not understood (the default is used instead).
    std::string problem;
};

inline constexpr unsigned kDefaultWebMemoryLimitMiB = 200;
inline constexpr unsigned kMinWebMemoryLimitMiB = 64;
inline constexpr unsigned kMaxWebMemoryLimitMiB = 65536;

// The policy for a value of VELMORA_WEB_MEMORY_LIMIT: unset or empty gives
// the default limit, "off" the engine's own policy, a whole number of MiB
// (64–65536) that limit.
WebMemorySetting web_memory_setting(const char* value);

struct MemoryPressureSettingsFree {
    void operator()(WebKitMemoryPressureSettings* settings) const { webkit_memory_pressure_settings_free(settings); }
};
using MemoryPressureSettingsPtr = std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree>;

// The settings to make the web context with (the property is construct-only).
MemoryPressureSettingsPtr memory_pressure_settings(const WebMemoryPolicy& policy);

}  // namespace velmora
