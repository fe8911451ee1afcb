#include <gtest/gtest.h>

#include "app/link_opener.h"

namespace velmora {
namespace {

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

TEST(LinkOpener, MailLinksKeepOnlyTheRecipientsSubjectBodyCcAndBcc) {
    struct Case {
        const char* url;
        const char* sent;  // nullptr: refused
    } cases[] = {
        {"mailto:ana@example.org", "mailto:ana@example.org"},
        {"mailto:ana@example.org?subject=Hola%20sala&body=l%C3%ADnea%0Aotra",
         "mailto:ana@example.org?subject=Hola%20sala&body=l%C3%ADnea%0Aotra"},
        {"mailto:ana@example.org?attach=/etc/passwd", "mailto:ana@example.org"},
        {"mailto:ana@example.org?subject=x&attachment=file:///home/ana/.ssh/id_rsa&body=y",
         "mailto:ana@example.org?subject=x&body=y"},
        {"mailto:ana@example.org?%61ttach=/etc/passwd&SUBJECT=Hi", "mailto:ana@example.org?subject=Hi"},
        {"mailto:a@x.org,b@y.org?cc=c@z.org&bcc=d@w.org&to=e@v.org", "mailto:a@x.org,b@y.org?cc=c@z.org&bcc=d@w.org"},
        {"mailto:ana@example.org?subject=a;attach=/etc/passwd",
         "mailto:ana@example.org?subject=a%3Battach%3D%2Fetc%2Fpasswd"},
        {"mailto:ana@example.org?subject=a%26attach%3D%2Fetc", "mailto:ana@example.org?subject=a%26attach%3D%2Fetc"},
        {"mailto:ana@example.org?body=%00x&subject=s", "mailto:ana@example.org?subject=s"},
        {"mailto:?subject=solo", "mailto:?subject=solo"},
        {"mailto:ana@example.org#frag?attach=x", "mailto:ana@example.org"},
        {"mailto:ana%40example.org?subject", "mailto:ana@example.org?subject="},
        {"https://example.org/?attach=x", "https://example.org/?attach=x"},
        {"file:///etc/passwd", nullptr},
    };
    for (const auto& c : cases) {
        auto sent = outbound_link(c.url);
        if (!c.sent) {
            EXPECT_FALSE(sent.has_value()) << c.url;
        } else {
            ASSERT_TRUE(sent.has_value()) << c.url;
            EXPECT_EQ(*sent, c.sent) << c.url;
        }
    }
}

}  // namespace
}  // namespace velmora
