#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>

namespace velmora {

// Shows the platform's save dialog (a portal's where there is one) over
// `parent`, proposing `suggested`; `chosen` gets the path, or nothing when
// the person cancels. Asks before replacing an existing file.
void pick_save_path(GtkWindow* parent, const std::string& title, const std::string& suggested,
                    std::function<void(std::optional<std::filesystem::path>)> chosen);

}  // namespace velmora
