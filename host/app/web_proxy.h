#pragma once

#include <webkit2/webkit2.h>

#include "app/proxy_service.h"

namespace velmora {

// The web view's own traffic (pictures, players, the room list, the GIF
// service) takes the same way as the rooms: no proxy, the desktop's, or the
// configured one, through WebKit's network proxy settings.
void apply_web_proxy(WebKitWebsiteDataManager* manager, const WebProxy& proxy);

}  // namespace velmora
