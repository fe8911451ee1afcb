#include "app/web_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

namespace velmora {

void apply_web_proxy(WebKitWebsiteDataManager* manager, const WebProxy& proxy) {
    switch (proxy.mode) {
        case ProxyMode::direct:
            webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY,
                                                                   nullptr);
            return;
        case ProxyMode::system:
            webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
            return;
        // Both kinds share one branch because only proxy.uri tells WebKit which proxy to use. The
        // settings object belongs to the unique_ptr and is freed on leaving the case, after the
        // call that reads it.
        case ProxyMode::socks5:
        case ProxyMode::http: {
            // No ignored hosts: loopback goes through the proxy too, as the rooms do.
            std::unique_ptr<WebKitNetworkProxySettings, decltype(&webkit_network_proxy_settings_free)> settings(
                webkit_network_proxy_settings_new(proxy.uri.c_str(), nullptr), &webkit_network_proxy_settings_free);
            webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                                   settings.get());
            return;
        }
    }
}

ClosedProxyPort::ClosedProxyPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (!socket_.valid()) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Bound, never listening: connections are refused, and the port stays ours.
    if (::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::system_error(errno, std::generic_category(), "bind");
    port_ = ntohs(address.sin_port);
}

WebProxy ClosedProxyPort::web_proxy() const { return {ProxyMode::http, fmt::format("http://127.0.0.1:{}", port_)}; }

}  // namespace velmora
