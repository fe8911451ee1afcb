// The proxy handshakes' messages and the choice of route, without sockets.
#include <optional>

#include <gtest/gtest.h>

#include "websocket/proxy_handshake.h"
#include "websocket/proxy_route.h"

namespace velmora::test {
namespace {

WsUrl target(std::string host, bool is_ip, std::uint16_t port) {
    WsUrl url;
    url.host = std::move(host);
    url.host_is_ip = is_ip;
    url.port = port;
    return url;
}

TEST(Socks5Messages, AddressesGoAsWrittenAndNamesUnresolved) {
    struct Case {
        WsUrl url;
        std::string bytes;
    };
    const Case cases[] = {
        {target("192.168.1.20", true, 4000), std::string("\x05\x01\x00\x01\xC0\xA8\x01\x14\x0F\xA0", 10)},
        {target("::1", true, 443),
         std::string("\x05\x01\x00\x04", 4) + std::string(15, '\0') + std::string("\x01\x01\xBB", 3)},
        {target("sala.example.onion", false, 80),
         std::string("\x05\x01\x00\x03\x12", 5) + "sala.example.onion" + std::string("\x00\x50", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.host);
        auto request = socks5::connect_request(c.url);
        ASSERT_EQ(request.index(), 0u);
        EXPECT_EQ(std::get<0>(request), c.bytes);
    }
    EXPECT_EQ(socks5::connect_request(target(std::string(256, 'a'), false, 80)).index(), 1u);
    // However the target was built, a name with a line break, NUL or space is never sent.
    for (const std::string& bad : {std::string("sala.test\r\n"), std::string("sala\0.test", 10),
                                   std::string("sala test"), std::string("sala.test\n")})
        EXPECT_EQ(socks5::connect_request(target(bad, false, 80)),
                  (std::variant<std::string, std::string>(
                      std::in_place_index<1>, "Proxy: el nombre de la sala no es un nombre de servidor válido")))
            << testing::PrintToString(bad);
}

TEST(Socks5Messages, GreetingAndCredentials) {
    EXPECT_EQ(socks5::greeting(false), std::string("\x05\x01\x00", 3));
    EXPECT_EQ(socks5::greeting(true), std::string("\x05\x01\x02", 3));
    EXPECT_EQ(std::get<0>(socks5::auth_request("ana", "pw")), std::string("\x01\x03"
                                                                          "ana\x02pw",
                                                                          8));
    EXPECT_EQ(socks5::auth_request("ana", "").index(), 1u);
    EXPECT_EQ(socks5::auth_request(std::string(256, 'u'), "pw").index(), 1u);
    EXPECT_EQ(socks5::reply_error(5), "Proxy: la sala rechazó la conexión");
}

TEST(HttpConnectMessages, RequestAndAnswers) {
    ProxyServer proxy;
    proxy.kind = ProxyServer::Kind::http;
    EXPECT_EQ(http_connect::request(target("sala.test", false, 8443), proxy),
              "CONNECT sala.test:8443 HTTP/1.1\r\nHost: sala.test:8443\r\n\r\n");
    proxy.username = "Aladdin";
    proxy.password = "open sesame";
    EXPECT_EQ(http_connect::request(target("::1", true, 80), proxy),
              "CONNECT [::1]:80 HTTP/1.1\r\nHost: [::1]:80\r\n"
              "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");

    struct Case {
        std::string head;
        bool sent_credentials;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 Connection established\r\n\r\n", false, std::nullopt},
        {"HTTP/1.0 200 OK\r\nVia: x\r\n\r\n", false, std::nullopt},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", false, "Proxy: el proxy pide usuario y contraseña"},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", true, "Proxy: usuario o contraseña rechazados"},
        {"HTTP/1.1 502 Bad Gateway\r\n\r\n", false, "Proxy: la sala no es accesible desde el proxy"},
        {"HTTP/1.1 418 Teapot\r\n\r\n", false, "Proxy: el proxy respondió HTTP 418"},
        {"SSH-2.0-OpenSSH\r\n\r\n", false, "Proxy: respuesta no válida del proxy"},
        {"HTTP/1.1 2x0 OK\r\n\r\n", false, "Proxy: respuesta no válida del proxy"},
        {"HTTP/1.1 200\r\n\r\n", false, std::nullopt},
        {"HTTP/1.1 2000 OK\r\n\r\n", false, "Proxy: respuesta no válida del proxy"},
        {"HTTP/1.1 200x OK\r\n\r\n", false, "Proxy: respuesta no válida del proxy"},
        {"HTTP/1.1 2001\r\n\r\n", false, "Proxy: respuesta no válida del proxy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(http_connect::check_response(c.head, c.sent_credentials), c.error);
    }
}

TEST(ProxyRoutes, DesktopProxyAnswersBecomeRoutes) {
    struct Case {
        std::string uri;
        std::string expected;  // "direct", "kind host port user pass" or the error
    };
    const Case cases[] = {
        {"direct://", "direct"},
        {"socks5://127.0.0.1:9050", "socks5 127.0.0.1 9050  "},
        {"socks://tor.lan", "socks5 tor.lan 1080  "},
        {"http://ana:p%40ss@proxy.lan:3128", "http proxy.lan 3128 ana p@ss"},
        {"http://[::1]:8080", "http ::1 8080  "},
        {"https://proxy.lan:443", "Proxy: tipo de proxy no admitido"},
        {"socks4://proxy.lan:1080", "Proxy: tipo de proxy no admitido"},
        {"not a uri", "Proxy: tipo de proxy no admitido"},
        // Not the proxy 127.0.0.1:1080 with a path: a host the reader cut short.
        {"socks5://127.0.0.1.5:9050", "Proxy: falta el servidor del proxy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        auto route = parse_proxy_uri(c.uri);
        std::string got;
        if (auto* error = std::get_if<std::string>(&route))
            got = *error;
        else if (const auto& server = std::get<ProxyRoute>(route))
            got = (server->kind == ProxyServer::Kind::socks5 ? "socks5 " : "http ") + server->host + " " +
                  std::to_string(server->port) + " " + server->username + " " + server->password;
        else
            got = "direct";
        EXPECT_EQ(got, c.expected);
    }
}

// The route of a policy whose answer comes at once (every way but a real desktop lookup).
RouteOrError route_now(const ProxyPolicy& policy, const std::string& url) {
    std::optional<RouteOrError> got;
    policy.route_for(url, [&](RouteOrError route) { got = std::move(route); });
    EXPECT_TRUE(got.has_value()) << "answered at once";
    return got.value_or(RouteOrError(std::string("no answer")));
}

TEST(ProxyRoutes, AnIncompleteProxyIsAnErrorNeverTheDirectWay) {
    ProxyPolicy policy;
    EXPECT_EQ(route_now(policy, "ws://sala:80"), RouteOrError(ProxyRoute{}));

    policy.mode = ProxyMode::socks5;
    EXPECT_EQ(std::get<std::string>(route_now(policy, "ws://sala:80")), "Proxy: falta el servidor del proxy");
    policy.server = ProxyServer{ProxyServer::Kind::socks5, "127.0.0.1", 9050, "ana", ""};
    policy.password_missing = true;
    EXPECT_EQ(std::get<std::string>(route_now(policy, "ws://sala:80")), "Proxy: falta la contraseña del proxy");

    policy.mode = ProxyMode::system;
    EXPECT_EQ(std::get<std::string>(route_now(policy, "ws://sala:80")), "Proxy: tipo de proxy no admitido");
    std::string asked;
    policy.system_lookup = std::make_shared<const SystemProxyLookup>([&](const std::string& url, RouteDone done) {
        asked = url;
        done(parse_proxy_uri("socks5://127.0.0.1:9050"));
    });
    auto route = route_now(policy, "wss://sala:443");
    EXPECT_EQ(asked, "wss://sala:443");
    ASSERT_TRUE(std::holds_alternative<ProxyRoute>(route));
    EXPECT_EQ(std::get<ProxyRoute>(route)->port, 9050);
}

}  // namespace
}  // namespace velmora::test
