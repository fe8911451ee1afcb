// The way the web view's own requests take before the page's connection
// settings arrive: a loopback port that refuses every connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "app/web_proxy.h"

namespace velmora {
namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// errno of connect() (0: connected) and of bind() to the same port.
std::pair<int, int> try_port(std::uint16_t port) {
    const auto address = loopback(port);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int connected =
        ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(client);
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int bound = ::bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(other);
    return {connected, bound};
}

TEST(ClosedProxyPort, RefusesEveryConnectionAndKeepsItsPortFromOthers) {
    std::uint16_t held = 0;
    {
        const ClosedProxyPort closed;
        held = closed.port();
        ASSERT_NE(held, 0);
        EXPECT_EQ(try_port(held), std::make_pair(ECONNREFUSED, EADDRINUSE));
        const auto proxy = closed.web_proxy();
        EXPECT_EQ(proxy.mode, ProxyMode::http);
        EXPECT_EQ(proxy.uri, "http://127.0.0.1:" + std::to_string(held));
        const ClosedProxyPort second;
        EXPECT_NE(second.port(), held);
    }
    // Given back with the object.
    EXPECT_EQ(try_port(held).second, 0);
}

}  // namespace
}  // namespace velmora
