#pragma once

#include <cstdint>
#include <string>

#include <webkit2/webkit2.h>

#include "app/proxy_service.h"
#include "bridge/owned_fd.h"

namespace velmora {

// The web view's own traffic (pictures, players, the room list, the GIF
// service) takes the same way as the rooms: no proxy, the desktop's, or the
// configured one, through WebKit's network proxy settings.
void apply_web_proxy(WebKitWebsiteDataManager* manager, const WebProxy& proxy);

// A loopback port this process holds bound but never listens on: the kernel
// refuses every connection to it before a byte is sent, and no other program
// can take it meanwhile. Until the page's connection settings are taken, the
// web view's own requests go to it as their proxy, so none of the page's
// content is fetched by a way the person did not choose.
class ClosedProxyPort {
public:
    ClosedProxyPort();  // throws std::system_error when no port can be held
    ClosedProxyPort(const ClosedProxyPort&) = delete;
    ClosedProxyPort& operator=(const ClosedProxyPort&) = delete;

    std::uint16_t port() const { return port_; }
    // The way the web view takes while it must fetch nothing.
    WebProxy web_proxy() const;

private:
    OwnedFd socket_;
    std::uint16_t port_ = 0;
};

}  // namespace velmora
