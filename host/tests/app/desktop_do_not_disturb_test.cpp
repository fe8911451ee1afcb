// The desktop's own do-not-disturb read from GSettings through the keyfile
// backend in a folder of the test's own, with schemas compiled for the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "app/desktop_do_not_disturb.h"
#include "app/notification_service.h"

namespace velmora::test {
namespace {

struct SourceUnref {
    void operator()(GSettingsSchemaSource* source) const noexcept {
        if (source) g_settings_schema_source_unref(source);
    }
};
using SourcePtr = std::unique_ptr<GSettingsSchemaSource, SourceUnref>;

SourcePtr source_from(const char* folder) {
    GErrorOut error;
    SourcePtr source(g_settings_schema_source_new_from_directory(folder, nullptr, TRUE, error.out()));
    EXPECT_TRUE(source) << error.message();
    return source;
}

class RecordingSink : public EventSink {
public:
    void emit(std::string_view event, nlohmann::ordered_json payload) override {
        events.push_back(std::string(event) + " " + payload.dump());
    }
    std::vector<std::string> events;
};

class DesktopDoNotDisturbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Settings live in a key file of the test's own; no session bus is needed.
        const auto config = std::filesystem::path(::testing::TempDir()) / "velmora-dnd-config";
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
        g_setenv("GSETTINGS_BACKEND", "keyfile", TRUE);
        g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", TRUE);
    }

    void SetUp() override { set_banners(true); }

    // What the desktop's own settings panel does: writes the key through settings of its own.
    void set_banners(bool shown) {
        const auto source = source_from(VELMORA_TEST_SCHEMAS "/desktop");
        GSettingsSchema* schema =
            g_settings_schema_source_lookup(source.get(), "org.gnome.desktop.notifications", FALSE);
        ASSERT_NE(schema, nullptr);
        auto panel = adopt(g_settings_new_full(schema, nullptr, nullptr));
        g_settings_schema_unref(schema);
        g_settings_set_boolean(panel.get(), "show-banners", shown ? TRUE : FALSE);
        g_settings_sync();
        settle();
    }

    // Runs what the main loop has pending (the backend's change signals).
    static void settle() {
        for (int i = 0; i < 50; ++i)
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
    }
};

TEST_F(DesktopDoNotDisturbTest, FollowsTheBannersSwitchAndTellsEachChangeOnce) {
    const auto source = source_from(VELMORA_TEST_SCHEMAS "/desktop");
    std::vector<bool> told;
    const DesktopDoNotDisturb watch(source.get(), [&](bool on) { told.push_back(on); });
    EXPECT_TRUE(watch.available());
    EXPECT_FALSE(watch.on());

    set_banners(false);
    EXPECT_TRUE(watch.on());
    set_banners(false);  // written again, unchanged
    set_banners(true);
    EXPECT_FALSE(watch.on());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(DesktopDoNotDisturbTest, StartsOnWhenTheDesktopIsAlreadyQuiet) {
    set_banners(false);
    const auto source = source_from(VELMORA_TEST_SCHEMAS "/desktop");
    const DesktopDoNotDisturb watch(source.get(), nullptr);
    EXPECT_TRUE(watch.on());
}

// Creating settings for a schema that is not installed aborts: these must not.
TEST_F(DesktopDoNotDisturbTest, ADesktopWithoutTheSchemaHasNoDoNotDisturb) {
    const auto other = source_from(VELMORA_TEST_SCHEMAS "/other");
    const DesktopDoNotDisturb without_schema(other.get(), [](bool) { ADD_FAILURE() << "told of a change"; });
    const DesktopDoNotDisturb without_source(nullptr, [](bool) { ADD_FAILURE() << "told of a change"; });
    set_banners(false);
    for (const auto* watch : {&without_schema, &without_source}) {
        EXPECT_FALSE(watch->available());
        EXPECT_FALSE(watch->on());
    }
}

TEST_F(DesktopDoNotDisturbTest, TheServiceAnswersTheCommandAndEmitsTheEvent) {
    const auto source = source_from(VELMORA_TEST_SCHEMAS "/desktop");
    auto sink = std::make_shared<RecordingSink>();
    NotificationService notifications{"Velmora tests"};
    CommandTable table;
    notifications.add_to(table);
    const auto ask = [&] {
        std::optional<CommandReply> answer;
        EXPECT_TRUE(table.dispatch("notification:desktop_do_not_disturb", nlohmann::json::object(),
                                   [&](CommandReply r) { answer = std::move(r); }));
        return answer ? answer->value : nlohmann::ordered_json("no answer");
    };
    EXPECT_EQ(ask(), false);  // not followed yet

    notifications.follow_desktop_do_not_disturb(source.get(), sink);
    set_banners(false);
    EXPECT_EQ(ask(), true);
    set_banners(true);
    EXPECT_EQ(ask(), false);
    EXPECT_EQ(sink->events, (std::vector<std::string>{R"(desktop-do-not-disturb {"enabled":true})",
                                                      R"(desktop-do-not-disturb {"enabled":false})"}));
}

}  // namespace
}  // namespace velmora::test
