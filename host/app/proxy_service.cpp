#include "app/proxy_service.h"

#include <fmt/format.h>
#include <glib.h>
#include <boost/asio/post.hpp>

#include "app/gobject_ptr.h"
#include "bridge/command_args.h"
#include "bridge/host_texts.h"
#include "websocket/ws_socket.h"

namespace velmora {

// Names must match exactly, in lower case. An unknown one gives nullopt, which proxy:configure
// turns into an argument error before any setting changes.
std::optional<ProxyMode> proxy_mode_from_name(std::string_view name) {
    if (name == "direct") return ProxyMode::direct;
    if (name == "socks5") return ProxyMode::socks5;
    if (name == "http") return ProxyMode::http;
    if (name == "system") return ProxyMode::system;
    return std::nullopt;
}

std::string web_proxy_uri(const ProxyServer& server) {
    // Escapes all reserved characters: user "a@b" with password "x:y" becomes a%40b:x%3Ay, so the
    // separators added around them stay the only ones.
    auto escape = [](const std::string& s) {
        return std::string(GCharPtr(g_uri_escape_string(s.c_str(), nullptr, FALSE)).get());
    };
    const std::string credentials =
        server.has_credentials() ? fmt::format("{}:{}@", escape(server.username), escape(server.password)) : "";
    // A colon in the host marks an IPv6 address, which needs brackets to keep its own colons apart
    // from the port's: "::1" with port 1080 becomes [::1]:1080.
    const bool ipv6 = server.host.find(':') != std::string::npos;
    return fmt::format("{}://{}{}{}{}:{}", server.kind == ProxyServer::Kind::socks5 ? "socks5" : "http", credentials,
                       ipv6 ? "[" : "", server.host, ipv6 ? "]" : "", server.port);
}

ProxyService::ProxyService(std::shared_ptr<AppState> state, SystemProxyLookup system_lookup, ApplyWeb apply_web)
    : state_(std::move(state)),
      system_lookup_(std::make_shared<const SystemProxyLookup>(std::move(system_lookup))),
      apply_web_(std::move(apply_web)) {}

// These values are the key under which ProxySecrets files a password. A changed spelling of the
// kind would make saved passwords impossible to find.
ProxyAccount ProxyService::account() const {
    return {policy_.server.kind == ProxyServer::Kind::socks5 ? "socks5" : "http", policy_.server.host,
            policy_.server.port, policy_.server.username};
}

void ProxyService::apply() {
    // `policy_` itself carries no system lookup; it is added to each copy handed out. The lookup
    // sits behind a shared pointer, so copies share one function.
    ProxyPolicy policy = policy_;
    policy.system_lookup = system_lookup_;
    // The manager is changed only through its lock, so the new policy takes effect later than this
    // call. The lambda holds the state to keep it alive, and is mutable so that the policy can be
    // moved out.
    boost::asio::post(state_->manager_lock, [state = state_, policy = std::move(policy)]() mutable {
        state->ws_manager->set_proxy(std::move(policy));
    });
    WebProxy web{policy_.mode, {}};
    // For direct and system the address stays empty, and the mode alone tells the web view what to
    // do.
    if (policy_.mode == ProxyMode::socks5 || policy_.mode == ProxyMode::http) web.uri = web_proxy_uri(policy_.server);
    if (apply_web_) apply_web_(web);
}

void ProxyService::configure(ProxyMode mode, ProxyServer server, const ReplyFn& reply) {
    const std::uint64_t generation = ++generation_;
    // Starts from an empty policy, so the server and password of the previous proxy cannot remain
    // when the mode changes.
    policy_ = ProxyPolicy{};
    policy_.mode = mode;
    if (mode == ProxyMode::socks5 || mode == ProxyMode::http) {
        // The kind follows the mode because both account() and web_proxy_uri() read the kind.
        server.kind = mode == ProxyMode::socks5 ? ProxyServer::Kind::socks5 : ProxyServer::Kind::http;
        policy_.server = std::move(server);
    }
    if (!policy_.server.has_credentials()) {
        apply();
        return reply(CommandReply::ok({{"passwordKnown", false}}));
    }
    // Until the password is known, rooms through this proxy wait with an
    // error rather than go anywhere else.
    policy_.password_missing = true;
    // Applied before the lookup, which may take a while, so that the previous proxy does not stay
    // in use meanwhile.
    apply();
    secrets_.lookup(account(), [this, generation, reply](std::optional<std::string> password) {
        // If configuration 3 is waiting and 4 arrives, the answer for 3 stops here: it gets a
        // reply, but its password is not put into the policy of 4.
        if (generation != generation_) return reply(CommandReply::ok({{"passwordKnown", false}}));
        if (password) {
            policy_.server.password = std::move(*password);
            policy_.password_missing = false;
            apply();
        }
        reply(CommandReply::ok({{"passwordKnown", password.has_value()}}));
    });
}

void ProxyService::set_password(const std::string& password, const ReplyFn& reply) {
    if (!policy_.server.has_credentials() || (policy_.mode != ProxyMode::socks5 && policy_.mode != ProxyMode::http))
        return reply(CommandReply::refuse(Refusal::NoProxyUser, std::string(host_text(HostText::NoProxyUser))));
    if (password.empty()) {
        secrets_.forget(account());
        policy_.server.password.clear();
        policy_.password_missing = true;
        apply();
        return reply(CommandReply::ok({{"stored", nullptr}}));
    }
    policy_.server.password = password;
    policy_.password_missing = false;
    apply();
    secrets_.store(account(), password, [reply](bool in_store) {
        reply(CommandReply::ok({{"stored", in_store ? "keyring" : "session"}}));
    });
}

void ProxyService::add_to(CommandTable& table) {
    table.add("proxy:configure", [this](const CommandArgs& args, const ReplyFn& reply) {
        const auto mode = proxy_mode_from_name(args.string("mode"));
        if (!mode) throw ArgumentError{"invalid args `mode` for command `proxy:configure`: unknown mode"};
        ProxyServer server;
        server.host = args.string("host");
        server.port = args.port("port");
        server.username = args.string("username");
        // Only a SOCKS5 or HTTP proxy has a server of its own. An empty host
        // or port 0 is taken as set: such rooms fail with "falta el
        // servidor" instead of going straight.
        if (*mode != ProxyMode::socks5 && *mode != ProxyMode::http) server = ProxyServer{};
        configure(*mode, std::move(server), reply);
    });
    table.add("proxy:set_password",
              [this](const CommandArgs& args, const ReplyFn& reply) { set_password(args.string("password"), reply); });
    table.add("proxy:test", [this](const CommandArgs& args, const ReplyFn& reply) {
        ProxyPolicy policy = policy_;
        policy.system_lookup = system_lookup_;
        // Runs on the executor beneath the lock, so a slow probe does not hold up the manager. It
        // uses the settings as they are now; a later change does not reach it.
        probe_transport(state_->manager_lock.get_inner_executor(), args.string("url"), std::move(policy),
                        [reply](std::optional<std::string> error) {
                            reply(error ? CommandReply::fail(*error) : CommandReply::ok());
                        });
    });
}

}  // namespace velmora
