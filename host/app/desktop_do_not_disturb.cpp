#include "app/desktop_do_not_disturb.h"

#include <utility>

namespace velmora {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.notifications";
constexpr const char* kKey = "show-banners";

struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const noexcept {
        if (schema) g_settings_schema_unref(schema);
    }
};
using SchemaPtr = std::unique_ptr<GSettingsSchema, SchemaUnref>;

}  // namespace

DesktopDoNotDisturb::DesktopDoNotDisturb(GSettingsSchemaSource* source, Changed changed)
    : changed_(std::move(changed)) {
    if (!source) return;
    const SchemaPtr schema(g_settings_schema_source_lookup(source, kSchema, TRUE));
    if (!schema || !g_settings_schema_has_key(schema.get(), kKey)) return;
    settings_ = adopt(g_settings_new_full(schema.get(), nullptr, nullptr));
    last_ = on();
    handler_ = g_signal_connect(settings_.get(), "changed::show-banners", G_CALLBACK(changed_cb), this);
}

DesktopDoNotDisturb::~DesktopDoNotDisturb() {
    if (settings_ && handler_) g_signal_handler_disconnect(settings_.get(), handler_);
}

bool DesktopDoNotDisturb::on() const { return settings_ && !g_settings_get_boolean(settings_.get(), kKey); }

void DesktopDoNotDisturb::changed_cb(GSettings*, const char*, gpointer data) {
    auto* self = static_cast<DesktopDoNotDisturb*>(data);
    const bool now = self->on();
    // The backend may tell of a write that changed nothing.
    if (now == self->last_) return;
    self->last_ = now;
    if (self->changed_) self->changed_(now);
}

}  // namespace velmora
