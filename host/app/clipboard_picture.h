#pragma once

#include <gtk/gtk.h>

#include "app/picture_commands.h"

namespace velmora {

// Reads the picture on the desktop's clipboard (as seen from `widget`'s
// display) through GTK and hands it over as PNG bytes; nothing when the
// clipboard holds no picture. Main thread only; calls back once, later.
void read_clipboard_picture(GtkWidget* widget, std::function<void(ClipboardPicture)> done);

}  // namespace velmora
