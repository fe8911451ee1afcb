/*
 * Serves the embedded files by path. A raw request path is meant to be normalised first, since
 * lookups compare exact keys that begin with "/". Resolving then yields an entry and the key it
 * was found under, decompression unpacks that entry, and the content type is read from a path's
 * extension. The index is filled once in the constructor and only read afterwards.
 */
#include "assets/asset_store.h"

#include <algorithm>
#include <array>
#include <utility>

#include <brotli/decode.h>
#include <spdlog/spdlog.h>

#include "bridge/logging.h"

namespace velmora {

// The map holds views of the paths and pointers to the entries, not copies, so the table behind
// `files` must outlive the store. Entries with an empty path are skipped, and of two with the same
// path the first is kept.
AssetStore::AssetStore(std::span<const EmbeddedFile> files) {
    by_path_.reserve(files.size());
    for (const auto& f : files)
        if (!f.path.empty()) by_path_.emplace(f.path, &f);
}

const EmbeddedFile* AssetStore::find(std::string_view path) const {
    auto it = by_path_.find(path);
    return it == by_path_.end() ? nullptr : it->second;
}

// For "/room" the keys tried are "/room", "/room.html", "/room/index.html" and "/index.html". The
// returned path is the key that matched, so its extension describes the served file even when the
// request had none.
std::optional<ResolvedAsset> AssetStore::resolve(std::string_view request_path) const {
    const std::string path(request_path);
    if (const auto* f = find(path)) return ResolvedAsset{f, path};

    auto log = named_logger("app_lib::assets");
    // "/" and "" have no sensible ".html" sibling; they go straight to the root page.
    if (path != "/" && !path.empty()) {
        std::string html = path + ".html";
        log->debug("Asset `{}` not found; fallback to {}.html", path, path);
        if (const auto* f = find(html)) return ResolvedAsset{f, html};

        std::string index = path + "/index.html";
        log->debug("Asset `{}` not found; fallback to {}/index.html", path, path);
        if (const auto* f = find(index)) return ResolvedAsset{f, index};
    }
    log->debug("Asset `{}` not found; fallback to index.html", path);
    if (const auto* f = find("/index.html")) return ResolvedAsset{f, "/index.html"};
    // Reached only when there is no root page; otherwise any unknown path ends at "/index.html".
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> AssetStore::decompress(const EmbeddedFile& file) {
    std::vector<unsigned char> out(file.original_size);
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    std::size_t decoded = out.size();
    // An empty file needs no decoding, and an empty vector may have no buffer to give the decoder.
    if (file.original_size == 0) return out;
    auto rc = BrotliDecoderDecompress(file.compressed_size, file.data, &decoded, out.data());
    // The size check catches a stream that decodes properly but ends short of the recorded size;
    // one that is too long for the buffer already fails in the decoder.
    if (rc != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.original_size) return std::nullopt;
    return out;
}

std::string_view content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> types{{
        {".html", "text/html"},       {".js", "text/javascript"},    {".mjs", "text/javascript"},
        {".css", "text/css"},         {".json", "application/json"}, {".webmanifest", "application/manifest+json"},
        {".map", "application/json"}, {".svg", "image/svg+xml"},     {".png", "image/png"},
        {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},       {".gif", "image/gif"},
        {".webp", "image/webp"},      {".ico", "image/x-icon"},      {".woff2", "font/woff2"},
        {".woff", "font/woff"},       {".ttf", "font/ttf"},          {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},        {".wav", "audio/wav"},         {".txt", "text/plain"},
        {".xml", "application/xml"},  {".wasm", "application/wasm"}, {".mp4", "video/mp4"},
    }};
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "/v1.2/readme" the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    // Only the last dot counts and case is ignored, so "/app.min.JS" is looked up as ".js".
    std::string ext(path.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [e, type] : types)
        if (e == ext) return type;
    return "application/octet-stream";
}

namespace {
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string normalise_request_path(std::string_view raw) {
    // npos is the largest value, so min picks whichever mark comes first, or keeps everything when
    // there is none. Cutting before decoding leaves an encoded "%3F" as part of the path.
    raw = raw.substr(0, std::min(raw.find('?'), raw.find('#')));
    std::string out;
    out.reserve(raw.size() + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            int hi = hex_value(raw[i + 1]), lo = hex_value(raw[i + 2]);
            // "%41" gives 4 and 1, so 4 * 16 + 1 = 65, "A". A sequence with a non-hex digit, or
            // cut off at the end, is kept literally. Decoded text isn't scanned again: "%2541"
            // becomes "%41".
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += raw[i];
    }
    // Guarantees a leading slash, so an empty path becomes "/"; the loop below stops at one
    // character to preserve it.
    if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace velmora
