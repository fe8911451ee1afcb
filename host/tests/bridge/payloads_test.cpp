/*
 * Pins the exact JSON text that events and discovery results are sent as. One test fixes the tree
 * form, the next holds the directly written text to that form, and the last sends such text
 * through a sink that takes only trees. A change to a key, its order or its escaping therefore
 * shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/event_sink.h"
#include "bridge/payloads.h"

namespace velmora {
namespace {

TEST(Payloads, KeysInTheirFixedOrderWithNullMessagesPresent) {
    struct Case {
        nlohmann::ordered_json json;
        const char* expected;
    } cases[] = {
        {to_json(WsEvent{"sala", "PUBLIC:hola"}), R"({"connection_id":"sala","data":"PUBLIC:hola"})"},
        {to_json(WsStatusEvent{"sala", "connected", std::nullopt}),
         R"({"connection_id":"sala","status":"connected","message":null})"},
        {to_json(WsStatusEvent{"sala", "reconnecting", "Reintentando en 10s"}),
         R"({"connection_id":"sala","status":"reconnecting","message":"Reintentando en 10s"})"},
        {to_json(DiscoveredRoom{"127.0.0.1", 8016, "Test", "", 3, 0, ""}),
         R"({"ip":"127.0.0.1","port":8016,"name":"Test","topic":"","users":3,"lang":0,"version":""})"},
        {to_json(DiscoveryStatus{"finished", 7, std::nullopt}),
         R"({"status":"finished","rooms_found":7,"message":null})"},
        {to_json(DiscoveryStatus{"error", 0, "Too many open files"}),
         R"({"status":"error","rooms_found":0,"message":"Too many open files"})"},
    };
    // Comparing dumped text, not parsed values, is what catches a changed key order or a null
    // message left out.
    for (const auto& c : cases) EXPECT_EQ(c.json.dump(), c.expected);
}

TEST(Payloads, FrameTextWrittenDirectlyMatchesTheTreeWriterByteForByte) {
    std::string all_controls;
    // Starts at 0, so the string holds a NUL and the other 31 control characters.
    for (int c = 0; c < 0x20; ++c) all_controls += static_cast<char>(c);
    // Some literals are split because a hex escape takes every hex digit after it: "\x03" joined
    // to "04rojo" would read as one escape. The NUL case passes its length, 10, since a plain
    // literal would end at the NUL.
    const std::vector<std::string> texts = {
        "",
        "PUBLIC:ana:hola",
        "quote \" backslash \\ slash / del \x7f",
        all_controls,
        "\x03"
        "04rojo\x06negrita\x07"
        "sub\x09"
        "cursiva",
        "ñandú ✓ 😀 \u2028 \u2029",
        std::string("nul\0inside", 10),
        "</script><b onload=x>",
    };
    for (const auto& text : texts) {
        // The connection id carries a quote and a backslash too, so escaping is checked in both
        // fields.
        WsEvent e{"127.0.0.1:5000\"\\", text};
        EXPECT_EQ(to_json_text(e), to_json(e).dump()) << text;
    }
}

// A sink that only implements the tree form still receives text payloads.
TEST(EventSink, TextPayloadsReachSinksThatOnlyTakeTrees) {
    // Only emit is overridden, so emit_json runs as the base class defines it and must parse the
    // text before passing it on.
    struct Recording : EventSink {
        std::vector<std::string> seen;
        void emit(std::string_view event, nlohmann::ordered_json payload) override {
            seen.push_back(std::string(event) + " " + payload.dump());
        }
    } sink;
    sink.emit_json("ws-message", to_json_text(WsEvent{"a", "b"}));
    sink.emit_json("ws-message", "not json");  // dropped, never thrown
    // Stops the test here if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0], R"(ws-message {"connection_id":"a","data":"b"})");
}

}  // namespace
}  // namespace velmora
