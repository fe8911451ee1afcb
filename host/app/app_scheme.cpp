/*
 * Answers requests for the app's own URI scheme from the in-memory asset store. Registration hands
 * WebKit a heap-held SchemeSource with the store and the policy text; WebKit passes it back with
 * each request and frees it through the destroy callback. The request callback normalises the
 * path, resolves and decompresses the file, and wraps the bytes in a stream. Each path through it
 * finishes the request once, with the file or with a not-found error.
 */
#include "app/app_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "app/gobject_ptr.h"
#include "bridge/logging.h"

namespace velmora {

namespace {

void finish_not_found(WebKitURISchemeRequest* request, const char* path) {
    GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

struct SchemeSource {
    std::shared_ptr<const AssetStore> assets;
    std::string content_policy;
};

struct SoupHeadersFree {
    void operator()(SoupMessageHeaders* h) const noexcept { soup_message_headers_unref(h); }
};

void set_security_headers(WebKitURISchemeResponse* response, const std::string& content_type,
                          const std::string& content_policy) {
    std::unique_ptr<SoupMessageHeaders, SoupHeadersFree> headers(
        soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
    soup_message_headers_append(headers.get(), "Content-Type", content_type.c_str());
    soup_message_headers_append(headers.get(), "Content-Security-Policy", content_policy.c_str());
    soup_message_headers_append(headers.get(), "X-Frame-Options", "DENY");
    soup_message_headers_append(headers.get(), "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers.get(), "Referrer-Policy", "no-referrer");
    // The response takes its own reference.
    webkit_uri_scheme_response_set_http_headers(response, soup_message_headers_ref(headers.get()));
}

void app_scheme_request_cb(WebKitURISchemeRequest* request, gpointer user_data) {
    const auto& source = *static_cast<SchemeSource*>(user_data);
    const auto& assets = source.assets;
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    // A missing path is treated as the root.
    const std::string path = normalise_request_path(raw_path ? raw_path : "/");

    auto resolved = assets->resolve(path);
    if (!resolved) return finish_not_found(request, path.c_str());

    auto contents = AssetStore::decompress(*resolved->file);
    if (!contents) {
        // Only the log tells a damaged asset from a missing one; the page gets the same not-found
        // error for both.
        named_logger("app_lib::assets")->error("Asset `{}` could not be decompressed", resolved->path);
        return finish_not_found(request, path.c_str());
    }
    // Read before the move below, which leaves contents without its bytes.
    const auto size = static_cast<gint64>(contents->size());
    // The bytes own the buffer; the stream keeps the bytes alive.
    using Buffer = std::vector<unsigned char>;
    auto buffer = std::make_unique<Buffer>(std::move(*contents));
    // Pointer and length are taken before the call that releases buffer. Arguments have no fixed
    // order of evaluation, so reading them inside it could go through an already empty pointer.
    auto* data = buffer->data();
    const auto length = buffer->size();
    std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(
        g_bytes_new_with_free_func(
            data, length, [](gpointer p) { std::unique_ptr<Buffer> owned(static_cast<Buffer*>(p)); }, buffer.release()),
        &g_bytes_unref);
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));

    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
    // Chosen by the path the store resolved to, which need not be the requested one.
    const std::string type(content_type_for(resolved->path));
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    set_security_headers(response.get(), type, source.content_policy);
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

std::string app_url(const std::string& path) {
    return std::string(kAppOrigin) + (path.empty() || path.front() != '/' ? "/" : "") + path;
}

void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetStore> assets,
                         std::string content_policy) {
    // Lives on the heap because requests arrive long after this function has returned.
    auto holder = std::make_unique<SchemeSource>(SchemeSource{std::move(assets), std::move(content_policy)});
    webkit_web_context_register_uri_scheme(
        context, kAppScheme, app_scheme_request_cb, holder.release(),
        [](gpointer p) { std::unique_ptr<SchemeSource> owned(static_cast<SchemeSource*>(p)); });
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace velmora
