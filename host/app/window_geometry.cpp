/*
 * Keeps the window's size and maximised flag in the "window" group of a GLib key file. Loading
 * accepts the file only if both sides pass the bounds check; saving writes the values as given, so
 * a size out of bounds is written but ignored at the next load.
 */
#include "app/window_geometry.h"

#include <memory>
#include <system_error>

#include <glib.h>

#include "app/gobject_ptr.h"

namespace velmora {

namespace {

constexpr const char* kGroup = "window";

struct KeyFileUnref {
    void operator()(GKeyFile* file) const noexcept { g_key_file_unref(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileUnref>;

std::optional<int> side(GKeyFile* file, const char* key) {
    GErrorOut error;
    const int value = g_key_file_get_integer(file, kGroup, key, error.out());
    // The error is tested as well as the range, so a missing key or a value that is not an integer
    // gives nothing. Both bounds are accepted: 200 and 16384 pass, 199 does not.
    if (error || value < kMinWindowSide || value > kMaxWindowSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<WindowGeometry> load_window_geometry(const std::filesystem::path& file) {
    KeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
    const auto width = side(keys.get(), "width");
    const auto height = side(keys.get(), "height");
    if (!width || !height) return std::nullopt;
    GErrorOut error;
    const bool maximized = g_key_file_get_boolean(keys.get(), kGroup, "maximized", error.out());
    // A missing or malformed flag only means not maximised; it doesn't discard a valid size.
    return WindowGeometry{*width, *height, !error && maximized};
}

bool save_window_geometry(const std::filesystem::path& file, const WindowGeometry& geometry) {
    std::error_code made;
    // The error code keeps this from throwing. It isn't checked because a folder that could not be
    // made shows up as a failed save below.
    std::filesystem::create_directories(file.parent_path(), made);
    KeyFilePtr keys(g_key_file_new());
    g_key_file_set_integer(keys.get(), kGroup, "width", geometry.width);
    g_key_file_set_integer(keys.get(), kGroup, "height", geometry.height);
    g_key_file_set_boolean(keys.get(), kGroup, "maximized", geometry.maximized);
    return g_key_file_save_to_file(keys.get(), file.c_str(), nullptr);
}

}  // namespace velmora
