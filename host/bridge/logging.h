#pragma once

#include <memory>
#include <string>

#include <spdlog/logger.h>

namespace velmora {

// The host's named loggers ("app_lib::udp_discovery", …). By default no sink
// is installed and the level is off, so nothing is printed. Setting
// VELMORA_LOG (for example "debug", or "warn,app_lib::udp_discovery=debug")
// adds a standard-error sink at the chosen levels.
std::shared_ptr<spdlog::logger> named_logger(const std::string& name);

}  // namespace velmora
