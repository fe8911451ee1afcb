#include "bridge/logging.h"

#include <cstdlib>
#include <mutex>

#include <spdlog/cfg/helpers.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace velmora {

namespace {

std::once_flag g_init;
std::mutex g_create;
spdlog::sink_ptr g_sink;  // null unless VELMORA_LOG is set

void init_logging() {
    spdlog::set_level(spdlog::level::off);
    const char* spec = std::getenv("VELMORA_LOG");
    if (spec && *spec) {
        g_sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        spdlog::cfg::helpers::load_levels(spec);
    }
}

}  // namespace

std::shared_ptr<spdlog::logger> named_logger(const std::string& name) {
    std::call_once(g_init, init_logging);
    std::lock_guard lock(g_create);
    if (auto existing = spdlog::get(name)) return existing;
    std::shared_ptr<spdlog::logger> logger;
    if (g_sink)
        logger = std::make_shared<spdlog::logger>(name, g_sink);
    else
        logger = std::make_shared<spdlog::logger>(name);
    // Picks up the level configured for this name (or the global one: off by default).
    spdlog::initialize_logger(logger);
    return logger;
}

}  // namespace velmora
