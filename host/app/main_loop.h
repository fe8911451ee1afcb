#pragma once

#include <functional>
#include <memory>

#include <glib.h>

namespace velmora {

// Runs `fn` once on the GTK main loop. The closure is owned by the idle
// source and freed by its destroy-notify, whether or not it ever runs.
inline void run_on_main_loop(std::function<void()> fn) {
    using Fn = std::function<void()>;
    auto holder = std::make_unique<Fn>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            (*static_cast<Fn*>(p))();
            return G_SOURCE_REMOVE;
        },
        holder.release(), [](gpointer p) { std::unique_ptr<Fn> owned(static_cast<Fn*>(p)); });
}

}  // namespace velmora
