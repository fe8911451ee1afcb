/*
 * Builds the startup context from the embedded files and throws if they lack the interface's index
 * page.
 */
#include "app/app_context.h"

#include <stdexcept>

#include "assets/embedded_index.h"

namespace velmora {

AppContext build_app_context() {
    AppContext context;
    context.assets = std::make_shared<const AssetStore>(embedded_files());
    if (!context.assets->find("/index.html")) throw std::runtime_error("the embedded interface has no /index.html");
    return context;
}

}  // namespace velmora
