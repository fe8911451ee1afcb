#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace velmora {

// One interface file compiled into the executable, Brotli-compressed.
struct EmbeddedFile {
    std::string_view path;  // from the site root, begins with "/"
    const unsigned char* data;
    std::size_t compressed_size;
    std::size_t original_size;
};

// The table written by the build-time generator, sorted by path.
std::span<const EmbeddedFile> embedded_files();

}  // namespace velmora
