// Which hosts the rooms reach whatever the desktop's routes say.
#include <gtest/gtest.h>

#include "app/desktop_links.h"

namespace velmora::test {
namespace {

TEST(DesktopLinks, LoopbackRoomsAreReachableWithoutAnyRoute) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.45.6.7", true},
        {"::1", true},
        {"localhost", true},
        {"sala.localhost", true},
        {"10.0.0.5", false},
        {"192.168.1.20", false},
        {"fe80::1", false},
        {"sala.example", false},
        {"localhost.example", false},
        {"", false},
        {"::ffff:8.8.8.8", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_loopback_host(c.host), c.loopback) << c.host;
}

}  // namespace
}  // namespace velmora::test
