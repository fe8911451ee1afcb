#include "app/app_scheme.h"

#include <gio/gio.h>

#include "app/gobject_ptr.h"
#include "bridge/logging.h"

namespace velmora {

namespace {

void finish_not_found(WebKitURISchemeRequest* request, const char* path) {
    GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

void app_scheme_request_cb(WebKitURISchemeRequest* request, gpointer user_data) {
    const auto& assets = *static_cast<std::shared_ptr<const AssetStore>*>(user_data);
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    const std::string path = normalise_request_path(raw_path ? raw_path : "/");

    auto resolved = assets->resolve(path);
    if (!resolved) return finish_not_found(request, path.c_str());

    auto contents = AssetStore::decompress(*resolved->file);
    if (!contents) {
        named_logger("app_lib::assets")->error("Asset `{}` could not be decompressed", resolved->path);
        return finish_not_found(request, path.c_str());
    }
    const auto size = static_cast<gint64>(contents->size());
    // The bytes own the buffer; the stream keeps the bytes alive.
    using Buffer = std::vector<unsigned char>;
    auto buffer = std::make_unique<Buffer>(std::move(*contents));
    auto* data = buffer->data();
    const auto length = buffer->size();
    std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(
        g_bytes_new_with_free_func(data, length, [](gpointer p) { std::unique_ptr<Buffer> owned(static_cast<Buffer*>(p)); },
                                   buffer.release()),
        &g_bytes_unref);
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));

    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
    const std::string type(content_type_for(resolved->path));
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

std::string app_url(const std::string& path) {
    return std::string(kAppOrigin) + (path.empty() || path.front() != '/' ? "/" : "") + path;
}

void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetStore> assets) {
    using Holder = std::shared_ptr<const AssetStore>;
    auto holder = std::make_unique<Holder>(std::move(assets));
    webkit_web_context_register_uri_scheme(context, kAppScheme, app_scheme_request_cb, holder.release(),
                                           [](gpointer p) { std::unique_ptr<Holder> owned(static_cast<Holder*>(p)); });
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace velmora
