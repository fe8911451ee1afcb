#pragma once

#include <functional>
#include <memory>

#include <gio/gio.h>

#include "app/gobject_ptr.h"

namespace velmora {

// The desktop's own do-not-disturb, where the desktop has one: GNOME keeps it
// as `show-banners` (false while on) in org.gnome.desktop.notifications. The
// schema is looked up first: creating settings for a schema that is not
// installed aborts the process, and other desktops do not install it.
class DesktopDoNotDisturb {
public:
    using Changed = std::function<void(bool on)>;

    // Watches the key through `source` (the default source in the program; a
    // null source, a missing schema or key: never on). `changed` is called on
    // the main loop whenever the state changes.
    DesktopDoNotDisturb(GSettingsSchemaSource* source, Changed changed);
    ~DesktopDoNotDisturb();
    DesktopDoNotDisturb(const DesktopDoNotDisturb&) = delete;
    DesktopDoNotDisturb& operator=(const DesktopDoNotDisturb&) = delete;

    // Whether the desktop's do-not-disturb is on now.
    bool on() const;
    // Whether this desktop has one at all.
    bool available() const { return settings_ != nullptr; }

private:
    static void changed_cb(GSettings* settings, const char* key, gpointer data);

    GObjectPtr<GSettings> settings_;
    Changed changed_;
    unsigned long handler_ = 0;
    bool last_ = false;
};

}  // namespace velmora
