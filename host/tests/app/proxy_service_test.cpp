// The connection settings service: GIO's answers as routes, the web view's
// proxy URI, and the password kept for this run where no secret store runs.
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <boost/asio/post.hpp>

#include "app/gobject_ptr.h"
#include "app/proxy_service.h"
#include "app/system_proxy.h"
#include "bridge/event_sink.h"
#include "websocket/io_runtime.h"

namespace velmora {
namespace {

struct NullSink : EventSink {
    void emit(std::string_view, nlohmann::ordered_json) override {}
};

std::string describe(const RouteOrError& route) {
    if (auto* error = std::get_if<std::string>(&route)) return *error;
    const auto& server = std::get<ProxyRoute>(route);
    if (!server) return "direct";
    return (server->kind == ProxyServer::Kind::socks5 ? "socks5 " : "http ") + server->host + ":" +
           std::to_string(server->port);
}

// The desktop's answer, taken from the main loop where it arrives.
RouteOrError ask(const SystemProxyLookup& lookup, const std::string& url) {
    std::optional<RouteOrError> got;
    lookup(url, [&](RouteOrError route) { got = std::move(route); });
    while (!got) g_main_context_iteration(nullptr, TRUE);
    return *got;
}

// The route of a policy whose answer comes at once.
RouteOrError route_now(const ProxyPolicy& policy, const std::string& url) {
    std::optional<RouteOrError> got;
    policy.route_for(url, [&](RouteOrError route) { got = std::move(route); });
    EXPECT_TRUE(got.has_value()) << "answered at once";
    return got.value_or(RouteOrError(std::string("no answer")));
}

TEST(SystemProxy, WebSocketRoomsAreAskedAsTheirWebSchemes) {
    const gchar* ignored[] = {"directa.test", nullptr};
    auto resolver = adopt(g_simple_proxy_resolver_new("socks5://127.0.0.1:9050", const_cast<gchar**>(ignored)));
    g_simple_proxy_resolver_set_uri_proxy(G_SIMPLE_PROXY_RESOLVER(resolver.get()), "https", "http://127.0.0.1:3128");
    auto lookup = make_system_proxy_lookup(G_PROXY_RESOLVER(resolver.get()));
    EXPECT_EQ(describe(ask(lookup, "ws://sala.test:80")), "socks5 127.0.0.1:9050");
    EXPECT_EQ(describe(ask(lookup, "wss://sala.test:443")), "http 127.0.0.1:3128");
    EXPECT_EQ(describe(ask(lookup, "ws://directa.test:80")), "direct");

    auto unsupported = adopt(g_simple_proxy_resolver_new("socks4://127.0.0.1:1080", nullptr));
    EXPECT_EQ(describe(ask(make_system_proxy_lookup(G_PROXY_RESOLVER(unsupported.get())), "ws://sala.test:80")),
              "Proxy: tipo de proxy no admitido");
}

TEST(WebProxyUri, CredentialsAreEscapedAndAddressesBracketed) {
    EXPECT_EQ(web_proxy_uri({ProxyServer::Kind::socks5, "127.0.0.1", 1080, "", ""}), "socks5://127.0.0.1:1080");
    EXPECT_EQ(web_proxy_uri({ProxyServer::Kind::http, "::1", 3128, "ana maría", "p@ss:w/rd"}),
              "http://ana%20mar%C3%ADa:p%40ss%3Aw%2Frd@[::1]:3128");
}

class ProxyServiceTest : public ::testing::Test {
protected:
    ProxyServiceTest()
        : state(std::make_shared<AppState>(
              runtime.executor(), std::make_shared<WsManager>(runtime.executor(), std::make_shared<NullSink>()))),
          service(
              state, [](const std::string&, const RouteDone& done) { done(ProxyRoute{}); },
              [this](const WebProxy& proxy) { web.push_back(proxy); }) {
        service.add_to(table);
    }

    // Runs one operation and the main loop until it answers.
    CommandReply call(const std::string& name, nlohmann::json args) {
        std::optional<CommandReply> answer;
        EXPECT_TRUE(table.dispatch(name, args, [&](CommandReply r) { answer = std::move(r); }));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(CommandReply::fail("no answer"));
    }

    // The manager's policy, read on the manager lock after what was posted before.
    ProxyPolicy manager_policy() {
        std::promise<ProxyPolicy> policy;
        boost::asio::post(state->manager_lock, [&] { policy.set_value(state->ws_manager->proxy()); });
        return policy.get_future().get();
    }

    IoRuntime runtime{1};
    std::shared_ptr<AppState> state;
    std::vector<WebProxy> web;
    ProxyService service;
    CommandTable table;
};

TEST_F(ProxyServiceTest, APasswordReachesRoomsAndWebViewButNeverTheAnswer) {
    auto configured =
        call("proxy:configure", {{"mode", "socks5"}, {"host", "127.0.0.1"}, {"port", 1080}, {"username", "ana"}});
    ASSERT_FALSE(configured.error);
    EXPECT_EQ(configured.value, nlohmann::ordered_json({{"passwordKnown", false}}));
    // Until the password is known, rooms fail instead of going anywhere else.
    EXPECT_EQ(std::get<std::string>(route_now(manager_policy(), "ws://sala:80")),
              "Proxy: falta la contraseña del proxy");

    auto saved = call("proxy:set_password", {{"password", "s3cr3t"}});
    ASSERT_FALSE(saved.error);
    EXPECT_EQ(saved.value.dump().find("s3cr3t"), std::string::npos);
    const auto route = route_now(manager_policy(), "ws://sala:80");
    ASSERT_TRUE(std::holds_alternative<ProxyRoute>(route));
    EXPECT_EQ(std::get<ProxyRoute>(route)->password, "s3cr3t");
    ASSERT_FALSE(web.empty());
    EXPECT_EQ(web.back().uri, "socks5://ana:s3cr3t@127.0.0.1:1080");

    // The same account configured again finds it (this run's memory, or the store).
    configured =
        call("proxy:configure", {{"mode", "socks5"}, {"host", "127.0.0.1"}, {"port", 1080}, {"username", "ana"}});
    EXPECT_EQ(configured.value, nlohmann::ordered_json({{"passwordKnown", true}}));

    call("proxy:set_password", {{"password", ""}});  // forgets it again
    configured = call("proxy:configure", {{"mode", "direct"}, {"host", ""}, {"port", 0}, {"username", ""}});
    EXPECT_EQ(web.back().mode, ProxyMode::direct);
    EXPECT_EQ(describe(route_now(manager_policy(), "ws://sala:80")), "direct");
}

TEST_F(ProxyServiceTest, UnusableArgumentsAreRefusedAndAnEmptyServerNeverGoesStraight) {
    EXPECT_TRUE(call("proxy:configure", {{"mode", "tor"}, {"host", ""}, {"port", 0}, {"username", ""}}).error);
    EXPECT_TRUE(call("proxy:configure", {{"mode", "socks5"}, {"host", "h"}, {"port", 70000}, {"username", ""}}).error);
    EXPECT_TRUE(call("proxy:set_password", {{"password", "x"}}).error);  // no user configured
    ASSERT_FALSE(call("proxy:configure", {{"mode", "http"}, {"host", ""}, {"port", 0}, {"username", ""}}).error);
    EXPECT_EQ(describe(route_now(manager_policy(), "ws://sala:80")), "Proxy: falta el servidor del proxy");
}

}  // namespace
}  // namespace velmora
