#pragma once

#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "assets/asset_store.h"

namespace velmora {

// The interface is served from velmora://localhost/…, straight from memory.
inline constexpr const char* kAppScheme = "velmora";
inline constexpr const char* kAppOrigin = "velmora://localhost";

std::string app_url(const std::string& path);

// Registers the scheme on the context: secure and CORS-enabled, answered from
// `assets`. Every response carries `content_policy` as its
// Content-Security-Policy and may not be shown inside a frame.
void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetStore> assets,
                         std::string content_policy);

}  // namespace velmora
