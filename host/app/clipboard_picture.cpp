#include "app/clipboard_picture.h"

#include <memory>

#include "app/gobject_ptr.h"
#include "bridge/host_texts.h"

namespace velmora {

namespace {

using Done = std::function<void(ClipboardPicture)>;

void image_received_cb(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
    std::unique_ptr<Done> done(static_cast<Done*>(data));
    if (!pixbuf) return (*done)({});
    const auto pixels = static_cast<std::size_t>(gdk_pixbuf_get_width(pixbuf)) *
                        static_cast<std::size_t>(gdk_pixbuf_get_height(pixbuf));
    if (pixels > kMaxPicturePixels)
        return (*done)(
            {std::nullopt, std::string(host_text(HostText::PictureTooManyPixels)), Refusal::PictureTooManyPixels});
    gchar* buffer = nullptr;
    gsize size = 0;
    GErrorOut error;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", error.out(), nullptr))
        return (*done)(
            {std::nullopt, std::string(host_text(HostText::ClipboardUnreadable)), Refusal::ClipboardUnreadable});
    GCharPtr owned(buffer);
    (*done)({std::string(owned.get(), size), std::nullopt});
}

}  // namespace

void read_clipboard_picture(GtkWidget* widget, std::function<void(ClipboardPicture)> done) {
    GtkClipboard* clipboard = gtk_widget_get_clipboard(widget, GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_request_image(clipboard, image_received_cb, new Done(std::move(done)));
}

}  // namespace velmora
