/*
 * Translates a WebProxy into WebKit's three proxy modes and sets it on the given data manager;
 * direct and system pass no settings object, since only custom mode reads one.
 */
#include "app/web_proxy.h"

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

}  // namespace velmora
