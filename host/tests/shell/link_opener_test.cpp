#include <gtest/gtest.h>

#include "app/link_opener.h"

namespace velmora {
namespace {

// The scheme is matched without regard to case, but it is not enough by itself: "http:relative"
// has no host part and is refused, and so is a web address containing a line break.
TEST(LinkOpener, OnlyWebMailAndTelephoneAddressesLeaveTheProgram) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:ana@example.org", true},
        {"tel:+34600000000", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"velmora://localhost/index.html", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.org", false},
        {"http:relative", false},
        {"https://example.org/\nInjected", false},
        {"", false},
        {":no-scheme", false},
        {"no scheme at all", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_external_link(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace velmora
