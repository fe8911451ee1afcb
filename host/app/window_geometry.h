#pragma once

#include <filesystem>
#include <optional>

namespace velmora {

// The size the person gave the main window, and whether it was maximised,
// kept between runs.
struct WindowGeometry {
    int width = 0;
    int height = 0;
    bool maximized = false;

    bool operator==(const WindowGeometry&) const = default;
};

// Sizes outside these bounds are not a window a person made (a damaged or
// hand-edited file): such a file is ignored.
inline constexpr int kMinWindowSide = 200;
inline constexpr int kMaxWindowSide = 16384;

// What `file` holds, or nothing when it is missing, unreadable or out of bounds.
std::optional<WindowGeometry> load_window_geometry(const std::filesystem::path& file);

// Writes `geometry` to `file` (replaced whole, never left half-written), making
// its folder; false when it cannot be written.
bool save_window_geometry(const std::filesystem::path& file, const WindowGeometry& geometry);

}  // namespace velmora
