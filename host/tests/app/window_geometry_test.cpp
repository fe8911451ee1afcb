#include "app/window_geometry.h"

#include <fstream>

#include <glib.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

class WindowGeometryFile : public ::testing::Test {
protected:
    void SetUp() override {
        char* made = g_dir_make_tmp("window-geometry-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        folder_ = made;
        g_free(made);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path file() const { return folder_ / "config" / "window.ini"; }
    void write(const char* text) const {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file()) << text;
    }

    std::filesystem::path folder_;
};

TEST_F(WindowGeometryFile, KeepsWhatWasSavedAndMakesTheFolder) {
    EXPECT_EQ(load_window_geometry(file()), std::nullopt);
    ASSERT_TRUE(save_window_geometry(file(), {1200, 760, true}));
    EXPECT_EQ(load_window_geometry(file()), (WindowGeometry{1200, 760, true}));
    ASSERT_TRUE(save_window_geometry(file(), {640, 480, false}));
    EXPECT_EQ(load_window_geometry(file()), (WindowGeometry{640, 480, false}));
}

struct FileCase {
    const char* text;
    std::optional<WindowGeometry> read;
};

TEST_F(WindowGeometryFile, ADamagedOrOutlandishFileIsIgnored) {
    const FileCase cases[] = {
        {"[window]\nwidth=1024\nheight=700\nmaximized=false\n", WindowGeometry{1024, 700, false}},
        {"[window]\nwidth=1024\nheight=700\n", WindowGeometry{1024, 700, false}},  // no state: not maximised
        {"[window]\nwidth=1024\nheight=700\nmaximized=perhaps\n", WindowGeometry{1024, 700, false}},
        {"[window]\nwidth=200\nheight=16384\n", WindowGeometry{200, 16384, false}},  // the bounds themselves
        {"[window]\nwidth=199\nheight=700\n", std::nullopt},
        {"[window]\nwidth=1024\nheight=16385\n", std::nullopt},
        {"[window]\nwidth=-800\nheight=600\n", std::nullopt},
        {"[window]\nwidth=99999999999999\nheight=600\n", std::nullopt},
        {"[window]\nwidth=wide\nheight=600\n", std::nullopt},
        {"[window]\nheight=600\n", std::nullopt},
        {"[other]\nwidth=1024\nheight=700\n", std::nullopt},
        {"not a key file \x01\x02", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        write(c.text);
        EXPECT_EQ(load_window_geometry(file()), c.read) << c.text;
    }
}

TEST_F(WindowGeometryFile, AFolderThatCannotBeMadeIsAFailedSave) {
    write("");  // config/window.ini is a file: nothing can be made below it
    EXPECT_FALSE(save_window_geometry(file() / "window.ini", {800, 600, false}));
}

}  // namespace
}  // namespace velmora
