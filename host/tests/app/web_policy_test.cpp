#include <gtest/gtest.h>

#include "app/content_policy.h"
#include "app/web_policy.h"

namespace velmora {
namespace {

TEST(WebPolicy, FramesNavigateToWebPagesAndMailLeavesOnlyOnAGesture) {
    using V = NavigationVerdict;
    struct Case {
        const char* uri;
        bool gesture;
        V verdict;
    } cases[] = {
        {"velmora://localhost/index.html", false, V::use},
        {"https://www.youtube-nocookie.com/embed/x", false, V::use},
        {"http://127.0.0.1:8080/frame.html", false, V::use},
        {"about:blank", false, V::use},
        {"blob:https://www.tiktok.com/1", false, V::use},
        {"data:text/html,x", false, V::use},
        {"mailto:ana@example.org", true, V::open_outside},
        {"MAILTO:ana@example.org", false, V::ignore},
        {"tel:+34600000000", true, V::open_outside},
        {"file:///etc/passwd", true, V::ignore},
        {"javascript:alert(1)", true, V::ignore},
        {"velmora://evil/index.html", false, V::ignore},
        {"velmora://localhost", false, V::ignore},
        {"velmora://localhost.evil/", false, V::ignore},
        {"", false, V::ignore},
    };
    for (const auto& c : cases) EXPECT_EQ(navigation_verdict(c.uri, c.gesture), c.verdict) << c.uri;
}

TEST(WebPolicy, NoSecondWindowAClickOpensOutside) {
    EXPECT_EQ(new_window_verdict("https://example.org/", true), NavigationVerdict::open_outside);
    EXPECT_EQ(new_window_verdict("https://example.org/", false), NavigationVerdict::ignore);
    EXPECT_EQ(new_window_verdict("", true), NavigationVerdict::ignore);
}

TEST(WebPolicy, TheTopFrameStaysOnTheAppAndFramesGetOnlyWhatTheyCanShow) {
    using V = ResponseVerdict;
    struct Case {
        const char* uri;
        bool main_frame;
        bool showable;
        V verdict;
    } cases[] = {
        {"velmora://localhost/index.html", true, true, V::use},
        {"velmora://localhost/settings", true, true, V::use},
        {"https://example.org/", true, true, V::open_outside},
        {"https://example.org/file.zip", true, false, V::open_outside},
        {"velmora://localhost/index.html", false, true, V::ignore},
        {"velmora://localhost/", false, true, V::ignore},
        {"https://www.youtube-nocookie.com/embed/x", false, true, V::use},
        // An attachment or a type the view cannot show would be downloaded.
        {"https://www.youtube-nocookie.com/embed/x", false, false, V::ignore},
        {"http://127.0.0.1:8080/payload.bin", false, false, V::ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(response_verdict(c.uri, c.main_frame, c.showable), c.verdict) << c.uri << c.main_frame << c.showable;
}

TEST(WebPolicy, OnlyTheMicrophoneIsGrantedAndOnlyToTheAppsTopPage) {
    using K = PermissionKind;
    struct Case {
        K kind;
        bool top_is_app;
        bool allowed;
    } cases[] = {
        {K::microphone, true, true},    {K::microphone, false, false},   {K::other_media, true, false},
        {K::notification, true, false}, {K::notification, false, false}, {K::other, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(permission_allowed(c.kind, c.top_is_app), c.allowed) << static_cast<int>(c.kind) << c.top_is_app;
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Picture addresses are written by strangers in the chat: none may reach the
// reader's own machine, with or without automation.
TEST(ContentPolicy, PicturesNeverComeFromLoopback) {
    for (const bool automation : {false, true}) {
        const auto policy = content_security_policy(automation);
        const auto start = policy.find("img-src ");
        ASSERT_NE(start, std::string::npos);
        const auto directive = policy.substr(start, policy.find(';', start) - start);
        EXPECT_EQ(directive, "img-src 'self' data: blob: https:") << automation;
    }
}

}  // namespace
}  // namespace velmora
