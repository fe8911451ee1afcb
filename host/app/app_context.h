#pragma once

#include <memory>
#include <string>

#include "assets/asset_store.h"

namespace velmora {

// Fixed at build time.
struct AppIdentity {
    std::string product_name = "Velmora";
    // The application id: GtkApplication (one instance per session), window
    // class and Wayland app id, desktop entry, AppStream id and icon name.
    std::string identifier = "app.velmora.Velmora";
    // The folder under the XDG data and cache folders; it keeps the name it had
    // before the application id changed, so stored settings and history stay.
    std::string data_folder = "com.velmora";
    std::string description = "Ares P2P chat client";
};

struct WindowConfig {
    std::string label = "main";
    std::string title = "Velmora";
    int width = 800;
    int height = 600;
    std::string start_page = "index.html";
};

// Everything the shell needs to open the window: identity, window
// configuration and the table of embedded interface files.
struct AppContext {
    AppIdentity identity;
    WindowConfig window;
    std::shared_ptr<const AssetStore> assets;
};

// Builds the context from the files compiled into the executable.
AppContext build_app_context();

}  // namespace velmora
