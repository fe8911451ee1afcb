#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/embedded_index.h"

namespace velmora {

struct ResolvedAsset {
    const EmbeddedFile* file;
    std::string path;  // the key that was served
};

// The embedded interface: looks a request path up with the fallbacks the
// single-page interface relies on, and decompresses files on request.
class AssetStore {
public:
    explicit AssetStore(std::span<const EmbeddedFile> files);

    // Tries, in order: the path, path + ".html", path + "/index.html", "/index.html".
    // Each fallback step writes a debug line. Empty when even the root page is missing.
    std::optional<ResolvedAsset> resolve(std::string_view request_path) const;

    const EmbeddedFile* find(std::string_view path) const;
    std::size_t size() const { return by_path_.size(); }

    // Decompressed contents; empty optional on a corrupt entry.
    static std::optional<std::vector<unsigned char>> decompress(const EmbeddedFile& file);

private:
    std::unordered_map<std::string_view, const EmbeddedFile*> by_path_;
};

// Content type from the file's extension ("application/octet-stream" when unknown).
std::string_view content_type_for(std::string_view path);

// The path part of a request URI path: percent-decoded, query and fragment
// removed, trailing slashes dropped ("/" stays "/").
std::string normalise_request_path(std::string_view raw);

}  // namespace velmora
